/*
 * Checks the main panel's built layout and display behaviour through the frmMainProbe accessors:
 * the state after Form_Load, the twip positions of lamps, buttons, labels and banners, how
 * painting a level lights one lamp, the lamp and button faces, the menu captions, and how the
 * status banners cover one another. One loaded window, never shown, is shared by the tests that
 * only read it. Each test that paints, shows or resizes builds its own frmMain, so the shared one
 * keeps its just-loaded state. Positions are written in twips and turned into pixels by Twips, so
 * the expected values are in the layout's own units.
 */
#include "TestMain.h"

#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/Lamp.h"
#include "panel/ReadoutBox.h"
#include "panel/Twips.h"
#include "panel/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace {

// The lamp vectors in the order Peak Processing, Program Density, High EQ, Low EQ; the data rows'
// column numbers 0 to 3 index this list.
QList<QVector<Lamp *> *> columnsOf(frmMain &w)
{
    return {&probe(w).picPP(), &probe(w).picPD(), &probe(w).picHQ(), &probe(w).picLQ()};
}

// Up and down buttons of the two level columns, then the two EQ cycle buttons;
// adjustmentButtons_data numbers its rows by this order.
QList<QPushButton *> adjustButtonsOf(frmMain &w)
{
    return {probe(w).cmdPP_Up(), probe(w).cmdPP_Dn(), probe(w).cmdPD_Up(),
            probe(w).cmdPD_Dn(), probe(w).cmdHigh(),  probe(w).cmdLow()};
}

// Front first, as the banners stack.
QList<QLabel *> bannersOf(frmMain &w)
{
    // bannerStacking pairs each index with the next one, and the off-line check lists the shown
    // captions in this order.
    return {probe(w).lblNoDialtone(), probe(w).lblBusy(),      probe(w).lblInitializing(),
            probe(w).lblUpdating(),   probe(w).lblOffLine(),   probe(w).lblProof(),
            probe(w).lblHanging(),    probe(w).lblConnected(), probe(w).lblDialing()};
}

} // namespace

class tst_frmMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmMain> loaded; // one window after Draw_Form, for the tests that only look at it

private slots:
    void initTestCase()
    {
        // A click on an enabled adjustment button runs a settings write; on a closed port it only waits.
        Pacing::setTestClockRate(1000);
        // The read-only tests use this window without showing it, so their visibility checks use
        // isVisibleTo rather than isVisible.
        loaded = std::make_unique<frmMain>();
        loaded->Form_Load();
    }

    void cleanupTestCase() { loaded.reset(); }

    // Each row names one aspect of the loaded window and the text it must produce; the 26 lamps
    // are the 8 + 8 + 5 + 5 of the four columns, and button captions keep their & access-key
    // markers.
    void offLineStateAfterDrawForm_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");

        QTest::newRow("all 26 lamps lit") << "lamps lit"
                                          << "26 of 26";
        QTest::newRow("adjustment buttons disabled, still visible") << "adjustment buttons"
                                                                    << "0 enabled, 6 visible";
        QTest::newRow("cmdConnect") << "cmdConnect"
                                    << "&Connect enabled";
        QTest::newRow("cmdExit") << "cmdExit"
                                 << "E&xit enabled";
        QTest::newRow("only Off Line shown") << "banners shown"
                                             << "Off Line";
        QTest::newRow("mnuProof disabled, unchecked") << "mnuProof"
                                                      << "disabled unchecked";
        QTest::newRow("other menu items enabled") << "other menu items"
                                                  << "5 of 5 enabled";
        QTest::newRow("timers disabled") << "timers"
                                         << "Timer1 stopped, Timer2 stopped";
        QTest::newRow("picShow empty") << "picShow"
                                       << "";
        QTest::newRow("serial port closed") << "serial port"
                                            << "closed";
        QTest::newRow("processor settings 0") << "settings"
                                              << "0 0 0 0 0";
    }

    // Each branch renders its aspect into a string shaped like the expected value, so one QCOMPARE
    // reports any difference in readable form.
    void offLineStateAfterDrawForm()
    {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        frmMain &w = *loaded;
        QString actual;
        if (item == "lamps lit") {
            int lit = 0, all = 0;
            for (auto *column : columnsOf(w))
                for (Lamp *lamp : *column) {
                    ++all;
                    // lit() is a bool, so adding it counts the lit lamps.
                    lit += lamp->lit();
                }
            actual = QString("%1 of %2").arg(lit).arg(all);
        } else if (item == "adjustment buttons") {
            int enabled = 0, visible = 0;
            for (QPushButton *b : adjustButtonsOf(w)) {
                enabled += b->isEnabled();
                // Visibility is taken relative to the window, because the window is never shown
                // and isVisible would be false for every button.
                visible += b->isVisibleTo(&w);
            }
            actual = QString("%1 enabled, %2 visible").arg(enabled).arg(visible);
        } else if (item == "cmdConnect" || item == "cmdExit") {
            QPushButton *b = item == "cmdConnect" ? probe(w).cmdConnect() : probe(w).cmdExit();
            actual = b->text() + (b->isEnabled() ? " enabled" : " disabled");
        } else if (item == "banners shown") {
            QStringList shown;
            for (QLabel *banner : bannersOf(w))
                if (banner->isVisibleTo(&w))
                    shown << banner->text();
            // Captions are joined in front-first order, so a second visible banner would appear as
            // an extra name.
            actual = shown.join(", ");
        } else if (item == "mnuProof") {
            actual = QString(probe(w).mnuProof()->isEnabled() ? "enabled" : "disabled")
                     + (probe(w).mnuProof()->isChecked() ? " checked" : " unchecked");
        } else if (item == "other menu items") {
            // The Help menu is counted through its menu action, making five items; mnuProof has
            // its own row, which expects it disabled.
            const QList<QAction *> others{probe(w).mnuFileSave(), probe(w).mnuFileExit(), probe(w).mnuModemSettings(),
                                          probe(w).mnuAbout(), probe(w).mnuHelpMenu()->menuAction()};
            int enabled = 0;
            for (QAction *a : others)
                enabled += a->isEnabled();
            actual = QString("%1 of %2 enabled").arg(enabled).arg(others.size());
        } else if (item == "timers") {
            actual = QString("Timer1 %1, Timer2 %2")
                         .arg(probe(w).Timer1().isActive() ? "running" : "stopped",
                              probe(w).Timer2().isActive() ? "running" : "stopped");
        } else if (item == "picShow") {
            // An empty expected value is met by no lines or by a single empty line.
            actual = probe(w).picShow()->lines().join('\n');
        } else if (item == "serial port") {
            actual = probe(w).MSComm1().PortOpen() ? "open" : "closed";
        } else if (item == "settings") {
            actual = QString("%1 %2 %3 %4 %5")
                         .arg(probe(w).PP_Level())
                         .arg(probe(w).PD_Level())
                         .arg(probe(w).HQ_Level())
                         .arg(probe(w).LQ_Level())
                         .arg(probe(w).Proof_Flag());
        }
        QCOMPARE(actual, expected);
    }

    // Lamp 0 is the bottom one and each lamp above sits 150 twips higher; the two eight-lamp
    // columns share their tops, while High EQ and Low EQ share the left edge 5160 and stack one
    // above the other.
    void lampPlaces_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("left");
        QTest::addColumn<QList<int>>("tops"); // lamp 0 upward, in twips

        QTest::newRow("Peak Processing") << 0 << 360 << QList<int>{1560, 1410, 1260, 1110, 960, 810, 660, 510};
        QTest::newRow("Program Density") << 1 << 2760 << QList<int>{1560, 1410, 1260, 1110, 960, 810, 660, 510};
        QTest::newRow("High EQ") << 2 << 5160 << QList<int>{960, 810, 660, 510, 360};
        QTest::newRow("Low EQ") << 3 << 5160 << QList<int>{1710, 1560, 1410, 1260, 1110};
    }

    void lampPlaces()
    {
        QFETCH(int, column);
        QFETCH(int, left);
        QFETCH(QList<int>, tops);
        const QVector<Lamp *> &lamps = *columnsOf(*loaded)[column];
        // The row's list of tops also fixes the column's lamp count: 8 for the level columns, 5
        // for the EQ ones.
        QCOMPARE(lamps.size(), tops.size());
        for (int i = 0; i < lamps.size(); ++i) {
            // Every lamp is 255 by 135 twips with a one-pixel line; frame style and parent need
            // only match lamp 0's.
            QCOMPARE(lamps[i]->geometry(), Twips::rect(left, tops[i], 255, 135));
            QCOMPARE(lamps[i]->frameStyle(), lamps[0]->frameStyle());
            QCOMPARE(lamps[i]->lineWidth(), 1);
            QCOMPARE(lamps[i]->parentWidget(), lamps[0]->parentWidget());
            QVERIFY(lamps[i]->isVisibleTo(loaded.get()));
        }
    }

    // litLamp is the value when it indexes a lamp and -1 past the end: Peak has lamps 0 to 7, so 8
    // lights none, and Low has 0 to 4, so 5 and 8 light none.
    void paintingLightsOneLamp_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("litLamp"); // -1: none

        QTest::newRow("Peak 3 lights the lamp beside 4") << 0 << 3 << 3;
        QTest::newRow("Peak 0 lights 1 (MIN)") << 0 << 0 << 0;
        QTest::newRow("Peak 8 lights none") << 0 << 8 << -1;
        QTest::newRow("Program 7 lights 8 (MAX)") << 1 << 7 << 7;
        QTest::newRow("Program 9 lights none") << 1 << 9 << -1;
        QTest::newRow("High 2 lights 0dB") << 2 << 2 << 2;
        QTest::newRow("High 0 lights -6") << 2 << 0 << 0;
        QTest::newRow("High 9 lights none") << 2 << 9 << -1;
        QTest::newRow("Low 4 lights +6") << 3 << 4 << 4;
        QTest::newRow("Low 5 lights none") << 3 << 5 << -1;
        QTest::newRow("Low 8 lights none") << 3 << 8 << -1;
    }

    void paintingLightsOneLamp()
    {
        QFETCH(int, column);
        QFETCH(int, value);
        QFETCH(int, litLamp);

        frmMain w;
        w.Form_Load();
        const QList<QVector<Lamp *> *> lamps = columnsOf(w);
        // The level fields and matching paint methods are indexed by column like columnsOf, so one
        // body can drive any of the four columns.
        const QList<qint16 *> fields{&probe(w).PP_Level(), &probe(w).PD_Level(), &probe(w).HQ_Level(),
                                     &probe(w).LQ_Level()};
        const QList<void (frmMain::*)()> painters{&frmMain::Peak, &frmMain::Program, &frmMain::High, &frmMain::Low};

        *fields[column] = qint16(value);
        (w.*painters[column])();
        // Only the painted column changes: its lamp at litLamp is lit and the rest are dark, while
        // the other columns keep the all-lit state Form_Load left.
        for (int c = 0; c < lamps.size(); ++c)
            for (int i = 0; i < lamps[c]->size(); ++i)
                QCOMPARE(lamps[c]->at(i)->lit(), c == column ? i == litLamp : true);
        QCOMPARE(*fields[column], qint16(value)); // painting reads the field and changes nothing

        // Displays_On must relight every lamp, including the painted column's dark ones.
        w.Displays_On();
        for (auto *col : lamps)
            for (Lamp *lamp : *col)
                QVERIFY(lamp->lit());
    }

    void litAndUnlitLampColours()
    {
        // A 17 by 9 lamp has its centre pixel at 8,4, away from the border at its corner.
        Lamp lamp;
        lamp.resize(17, 9);
        lamp.setLit(true);
        // A lit lamp fills red and an unlit one white, with the same black border.
        QCOMPARE(lamp.grab().toImage().pixelColor(8, 4), QColor(255, 0, 0));
        lamp.setLit(false);
        QCOMPARE(lamp.grab().toImage().pixelColor(8, 4), QColor(255, 255, 255));
        QCOMPARE(lamp.grab().toImage().pixelColor(0, 0), QColor(0, 0, 0)); // the thin border
    }

    void controlPlaces_data()
    {
        // Rows give left, top, width and height in twips; lblOffLine and lblDialing share one
        // place, and lblProof starts 60 twips higher and ends 60 lower. Label1 indices run through
        // the scale captions: 0 to 7 Peak, 8 to 15 Program, 16 to 20 High, 21 to 25 Low.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips"); // left, top, width, height

        QTest::newRow("cmdPP_Up") << "cmdPP_Up" << QRect(1680, 480, 495, 255);
        QTest::newRow("cmdPP_Dn") << "cmdPP_Dn" << QRect(1680, 1440, 495, 255);
        QTest::newRow("cmdPD_Up") << "cmdPD_Up" << QRect(4080, 480, 495, 255);
        QTest::newRow("cmdPD_Dn") << "cmdPD_Dn" << QRect(4080, 1440, 495, 255);
        QTest::newRow("cmdHigh") << "cmdHigh" << QRect(6480, 480, 495, 255);
        QTest::newRow("cmdLow") << "cmdLow" << QRect(6480, 1440, 495, 255);
        QTest::newRow("cmdConnect") << "cmdConnect" << QRect(7440, 840, 1215, 495);
        QTest::newRow("cmdExit") << "cmdExit" << QRect(7440, 1440, 1215, 495);
        QTest::newRow("picShow") << "picShow" << QRect(7440, 120, 1215, 615);
        QTest::newRow("lblOffLine") << "lblOffLine" << QRect(120, 2160, 8535, 255);
        QTest::newRow("lblDialing") << "lblDialing" << QRect(120, 2160, 8535, 255);
        QTest::newRow("lblProof") << "lblProof" << QRect(120, 2100, 8535, 375);
        QTest::newRow("Label2(0) PEAK PROCESSING") << "Label2(0)" << QRect(840, 960, 1335, 375);
        QTest::newRow("Label2(4) LOW") << "Label2(4)" << QRect(6480, 1680, 495, 135);
        QTest::newRow("Label1 Peak 1 (MIN)") << "Label1(0)" << QRect(720, 1520, 615, 180);
        QTest::newRow("Label1 Program 8 (MAX)") << "Label1(15)" << QRect(3120, 465, 615, 180);
        QTest::newRow("Label1 High 0dB") << "Label1(18)" << QRect(5520, 615, 375, 180);
        QTest::newRow("Label1 Low +6") << "Label1(25)" << QRect(5520, 1065, 255, 180);
    }

    void controlPlaces()
    {
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        frmMain &w = *loaded;
        const QHash<QString, QWidget *> byName{
            {"cmdPP_Up", probe(w).cmdPP_Up()},     {"cmdPP_Dn", probe(w).cmdPP_Dn()},
            {"cmdPD_Up", probe(w).cmdPD_Up()},     {"cmdPD_Dn", probe(w).cmdPD_Dn()},
            {"cmdHigh", probe(w).cmdHigh()},       {"cmdLow", probe(w).cmdLow()},
            {"cmdConnect", probe(w).cmdConnect()}, {"cmdExit", probe(w).cmdExit()},
            {"picShow", probe(w).picShow()},       {"lblOffLine", probe(w).lblOffLine()},
            {"lblDialing", probe(w).lblDialing()}, {"lblProof", probe(w).lblProof()},
            {"Label2(0)", probe(w).Label2()[0]},   {"Label2(4)", probe(w).Label2()[4]},
            {"Label1(0)", probe(w).Label1()[0]},   {"Label1(15)", probe(w).Label1()[15]},
            {"Label1(18)", probe(w).Label1()[18]}, {"Label1(25)", probe(w).Label1()[25]},
        };
        QWidget *widget = byName.value(control);
        QVERIFY(widget);
        // The parent must be the central widget because geometry is relative to the parent, and
        // the central widget starts below the menu bar.
        QCOMPARE(widget->parentWidget(), w.centralWidget());
        QCOMPARE(widget->geometry(), Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void scaleLabelsAndHeadings()
    {
        frmMain &w = *loaded;
        // 26 scale captions, one per lamp, in the same column order as the lamps.
        QCOMPARE(probe(w).Label1().size(), 26);
        QStringList captions;
        for (QLabel *l : probe(w).Label1())
            captions << l->text();
        QCOMPARE(captions.join(','), QString("1 (MIN),2,3,4,5,6,7,8 (MAX),1 (MIN),2,3,4,5,6,7,8 (MAX),"
                                             "-6,-3,0dB,+3,+6,-6,-3,0dB,+3,+6"));
        QStringList headings;
        for (QLabel *l : probe(w).Label2()) {
            headings << l->text();
            QVERIFY(l->font().bold());
            QVERIFY(l->wordWrap());
        }
        QCOMPARE(headings.join(','), QString("PEAK PROCESSING,PROGRAM DENSITY,EQUALIZATION,HIGH,LOW"));
    }

    void windowFrameAndClientArea()
    {
        frmMain w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Brevantic Inc.  Sonarelle - Internet Audio Processor"));
        // The client area must be exactly 8790 by 2565 twips and start right under the menu bar,
        // so the menu bar adds to the window's height rather than covering controls.
        QCOMPARE(w.centralWidget()->size(), Twips::size(8790, 2565));
        QCOMPARE(w.centralWidget()->y(), w.menuBar()->height());
        // Minimize and close are offered, maximize is not.
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!w.windowIcon().isNull());
        // The outer frame must be centred on the screen to within one pixel, which allows for
        // rounding when sizes are odd.
        const QRect screen = w.screen()->geometry();
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 1);

        // The controls keep their places when the window is resized.
        const QRect exitPlace = probe(w).cmdExit()->geometry();
        // Growing the window by 80 by 40 pixels must leave cmdExit's geometry unchanged.
        w.resize(w.width() + 80, w.height() + 40);
        QCOMPARE(probe(w).cmdExit()->geometry(), exitPlace);
    }

    void menuBar()
    {
        frmMain &w = *loaded;
        QStringList menus;
        for (QAction *a : w.menuBar()->actions())
            menus << a->text();
        // Captions keep their & markers; separators are recorded as "-" so their place in the File
        // menu is checked too.
        QCOMPARE(menus, QStringList({"&File", "&Modem", "&Presets", "&Help"}));
        QStringList file;
        for (QAction *a : probe(w).mnuFile()->actions())
            file << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(file, QStringList({"&Save Settings", "&Proof", "-", "E&xit"}));
        QCOMPARE(probe(w).mnuModemSettings()->text(), QString("&Modem Settings"));
        QCOMPARE(probe(w).mnuAbout()->text(), QString("About"));
        QStringList help;
        for (QAction *a : probe(w).mnuHelpMenu()->actions())
            help << a->text();
        QCOMPARE(help, QStringList({"&Change History...", "About"}));
        // None of these actions has a keyboard shortcut; the menus' access keys reach them
        // instead.
        for (QAction *a :
             {probe(w).mnuFileSave(), probe(w).mnuProof(), probe(w).mnuFileExit(), probe(w).mnuModemSettings(),
              probe(w).mnuAbout(), probe(w).mnuPresetSave(), probe(w).mnuPresetsManage(), probe(w).mnuHistory()})
            QVERIFY(a->shortcut().isEmpty());
    }

    // Button indices follow adjustButtonsOf; both EQ buttons cycle and show an up-pointing
    // triangle.
    void adjustmentButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("pointsUp");
        QTest::addColumn<QString>("toolTip");

        QTest::newRow("cmdPP_Up") << 0 << true << "Click to Increase Peak Processing";
        QTest::newRow("cmdPP_Dn") << 1 << false << "Click to Decrease Peak Processing";
        QTest::newRow("cmdPD_Up") << 2 << true << "Click to Increase Program Density";
        QTest::newRow("cmdPD_Dn") << 3 << false << "Click to Decrease Program Density";
        QTest::newRow("cmdHigh") << 4 << true << "Cycle the High EQ Setting";
        QTest::newRow("cmdLow") << 5 << true << "Cycle the Low EQ Setting";
    }

    // Looks at the button's face: the triangle's tip row is narrower than its base row.
    void adjustmentButtons()
    {
        QFETCH(int, button);
        QFETCH(bool, pointsUp);
        QFETCH(QString, toolTip);
        frmMain w;
        w.Form_Load();
        w.ButtonShow();
        // ButtonShow enables the buttons before the face is grabbed; the button has no text, so
        // the triangle alone marks its direction.
        QPushButton *b = adjustButtonsOf(w)[button];
        QCOMPARE(b->toolTip(), toolTip);
        QVERIFY(b->text().isEmpty());

        // Counts the cyan pixels on each row of the face and keeps only rows that have some; for
        // an up triangle the top row is the tip, so widths such as 1 ... 15 give first < last, and
        // at least eight such rows are required.
        const QImage face = b->grab().toImage();
        const QColor cyan(0, 128, 128);
        QList<int> widths;
        for (int y = 0; y < face.height(); ++y) {
            int n = 0;
            for (int x = 0; x < face.width(); ++x)
                n += face.pixelColor(x, y) == cyan;
            if (n > 0)
                widths << n;
        }
        QVERIFY2(widths.size() >= 8, "the triangle shows on the button");
        QCOMPARE(widths.first() < widths.last(), pointsUp);

        // Disabled, a click does nothing and the button stays where it is.
        w.ButtonHide();
        // ButtonHide disables the button but leaves it visible, matching the off-line state of 0
        // enabled and 6 visible.
        QSignalSpy clicked(b, &QPushButton::clicked);
        QVERIFY(clicked.isValid());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(b->isVisible());
        w.ButtonShow();
        // Enabled again, the same click must emit clicked once; the handler it runs is kept short
        // by the clock rate set in initTestCase.
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    // Each banner shown with the one directly behind it: the front one is the one seen there (by the widget
    // under the point, which tells the three yellow banners apart, and by its colour).
    void bannerStacking_data()
    {
        // Nine banners give eight front-and-behind pairs, front index i over i+1.
        QTest::addColumn<int>("front"); // index in the front-first order
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QString("banner %1 over %2").arg(i).arg(i + 1))) << i;
    }

    void bannerStacking()
    {
        QFETCH(int, front);
        frmMain w;
        w.Form_Load();
        // lblOffLine is visible after loading and fifth in front-first order, so left up it would
        // cover the pairs behind it; hiding it leaves only the pair under test.
        probe(w).lblOffLine()->hide();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QLabel *> banners = bannersOf(w);
        banners[front + 1]->show();
        banners[front]->show();
        const QImage shot = w.centralWidget()->grab().toImage();
        // 180, 2288 twips: 60 twips inside the banners' left edge at 120 and 128 twips below their
        // top at 2160, near the middle of the 255-twip height.
        const QPoint middleLeft = Twips::at(120 + 60, 2160 + 128);
        QCOMPARE(banners[front]->parentWidget(), w.centralWidget());
        // childAt tells which banner is on top even where two share a colour; the grabbed pixel
        // then checks that the same banner is the one painted.
        QCOMPARE(w.centralWidget()->childAt(middleLeft), banners[front]);
        QCOMPARE(shot.pixelColor(middleLeft), banners[front]->palette().color(QPalette::Window));
    }

    void proofBannerEdgesShowAroundAShorterBanner()
    {
        frmMain w;
        w.Form_Load();
        probe(w).lblOffLine()->hide();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QColor red(255, 0, 0), lightGreen(128, 255, 128);
        const QPoint middle = Twips::at(120 + 60, 2160 + 128);
        // 2130 twips lies inside lblProof, which spans 2100 to 2475, but above the shorter
        // banners' top at 2160; 2445 lies below their bottom at 2415 and still inside lblProof.
        const QPoint aboveShort = Twips::at(120 + 60, 2100 + 30);
        const QPoint belowShort = Twips::at(120 + 60, 2160 + 255 + 30);

        probe(w).lblConnected()->show();
        QCOMPARE(w.centralWidget()->grab().toImage().pixelColor(middle), lightGreen);
        // lblProof stands in front of lblConnected, so its red must cover both the middle and the
        // strip above.
        probe(w).lblProof()->show();
        QImage shot = w.centralWidget()->grab().toImage();
        QCOMPARE(shot.pixelColor(middle), red);
        QCOMPARE(shot.pixelColor(aboveShort), red);

        // lblUpdating is in front of lblProof and covers the middle with light green, while the
        // proof banner's red still shows in the strips above and below it.
        probe(w).lblUpdating()->show();
        shot = w.centralWidget()->grab().toImage();
        QCOMPARE(shot.pixelColor(middle), lightGreen);
        QCOMPARE(shot.pixelColor(aboveShort), red);
        QCOMPARE(shot.pixelColor(belowShort), red);
    }
};

SONARELLE_TEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"
