#include "TestMain.h"

#include "app/SplashLogo.h"
#include "app/frmAbout.h"
#include "app/frmSplash.h"
#include "frmMainProbe.h"
#include "link/Pacing.h"
#include "panel/BannerAnnouncer.h"
#include "panel/Lamp.h"
#include "panel/ReadoutBox.h"
#include "panel/frmMain.h"
#include "presets/frmPresets.h"
#include "settings/TabControl.h"
#include "settings/frmModem.h"
#include "settings/frmPorts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace {

// Returns the requested text of the object's accessible interface; with no interface it returns a
// non-empty placeholder, so a failed QCOMPARE shows that no interface was found rather than an
// empty string.
QString accessibleText(QObject *object, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(text) : QStringLiteral("<no interface>");
}

// The controls of a window: what an operator reaches, reads or presses. A combo box's own line edit and
// the tab bar's scroll buttons belong to their owner and speak through it.
bool isControl(QWidget *w)
{
    if (w->objectName().startsWith(QLatin1String("qt_"))) // Qt's own helpers, such as the menu bar's overflow button
        return false;
    if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QTabBar *>(w->parentWidget()))
        return false;
    // Only these widget classes count as controls; any other widget, such as a plain container,
    // may stay unnamed.
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w)
           || qobject_cast<QComboBox *>(w) || qobject_cast<QGroupBox *>(w) || qobject_cast<QTabBar *>(w)
           || qobject_cast<Lamp *>(w) || qobject_cast<ReadoutBox *>(w) || qobject_cast<SplashLogo *>(w)
           || qobject_cast<TabControl *>(w);
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    // The window itself must be named too; a blank or whitespace-only name counts as none, both
    // here and for each control.
    if (accessibleText(window).trimmed().isEmpty())
        unnamed.append(QStringLiteral("the window %1").arg(window->metaObject()->className()));
    // Each entry gives the class, object name and position, so a control with an empty object name
    // can still be found from the failure message.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isControl(w) && accessibleText(w).trimmed().isEmpty())
            unnamed.append(QStringLiteral("%1 %2 at %3,%4")
                               .arg(w->metaObject()->className(), w->objectName())
                               .arg(w->x())
                               .arg(w->y()));
    return unnamed;
}

void verifyAllNamed(QWidget *window)
{
    const QStringList unnamed = unnamedControls(window);
    // All missing names are reported together in one message, joined by semicolons, rather than
    // stopping at the first.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
}

QWidget *column(frmMain &w, const char *name)
{
    return w.centralWidget()->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmMain> w;
    // The banners announced, in order. (The offscreen platform has no accessibility bridge, so the Alert events
    // themselves go nowhere; the announcer tells each one.)
    QList<QLabel *> announced;

    // How many times the banner has been announced since init last cleared the list.
    int announcements(QLabel *banner) const { return int(announced.count(banner)); }

private slots:
    void initTestCase()
    {
        // cleanupTestCase sets the rate back to 1, so this rate holds only while this test case
        // runs.
        Pacing::setTestClockRate(20);
        w = std::make_unique<frmMain>();
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The window must own a BannerAnnouncer; its announced signal is the only record of
        // announcements the tests read.
        auto *announcer = w->findChild<BannerAnnouncer *>();
        QVERIFY(announcer);
        connect(announcer, &BannerAnnouncer::announced, this, [this](QLabel *banner) { announced.append(banner); });
    }

    void cleanupTestCase()
    {
        w.reset();
        Pacing::setTestClockRate(1);
    }

    void init() { announced.clear(); }

    void everyControlIsNamed()
    {
        verifyAllNamed(w.get());
        // Menus and their items are named by their captions.
        for (QAction *menu : w->menuBar()->actions()) {
            QVERIFY(!menu->text().isEmpty());
            // Separators carry no caption and are exempt.
            for (QAction *item : menu->menu()->actions())
                QVERIFY(item->isSeparator() || !item->text().isEmpty());
        }
        // The dialogs are checked without being shown; only their widget trees are walked.
        verifyAllNamed(&w->Modem());
        verifyAllNamed(&w->Ports());
        verifyAllNamed(&w->PresetsManager());
        // The history form is opened through its menu handler before it is checked, and hidden
        // again so the shared window carries no extra open form into later tests.
        w->mnuHistory_Click();
        verifyAllNamed(probe(*w).historyForm());
        probe(*w).historyForm()->hide();
        frmAbout about;
        verifyAllNamed(&about);
        frmSplash splash;
        verifyAllNamed(&splash);
        // Beyond being non-empty, two names are pinned exactly: the arrow button is named for its
        // action alone, not with the tooltip's "Click to" wording.
        QCOMPARE(accessibleText(probe(*w).cmdPP_Up()), QStringLiteral("Increase Peak Processing"));
        QCOMPARE(accessibleText(probe(*w).cmdConnect()), QStringLiteral("Connect"));
    }

    // The reading follows each column's scale: the eight-lamp columns read level value+1, so 3
    // reads level 4 of 8; the EQ columns read (value-2)*3 dB, so 0 reads -6 dB and 3 reads +3 dB.
    // A value past the last lamp, 9 on eight lamps or 5 on five, reads no value.
    void columnsReportTheirValues_data()
    {
        QTest::addColumn<int>("columnIndex");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Peak Processing 3") << 0 << 3 << "Peak Processing: level 4 of 8";
        QTest::newRow("Peak Processing 7") << 0 << 7 << "Peak Processing: level 8 of 8";
        QTest::newRow("Program Density 0") << 1 << 0 << "Program Density: level 1 of 8";
        QTest::newRow("Program Density 9, out of range") << 1 << 9 << "Program Density: no value";
        QTest::newRow("High EQ 3") << 2 << 3 << "High EQ: +3 dB";
        QTest::newRow("High EQ 2") << 2 << 2 << "High EQ: 0 dB";
        QTest::newRow("Low EQ 0") << 3 << 0 << "Low EQ: -6 dB";
        QTest::newRow("Low EQ 5, out of range") << 3 << 5 << "Low EQ: no value";
    }

    void columnsReportTheirValues()
    {
        QFETCH(int, columnIndex);
        QFETCH(int, value);
        QFETCH(QString, expected);
        struct Column
        {
            const char *name;
            qint16 &(SessionProbe::*level)() const;
            void (frmMain::*paint)();
            QVector<Lamp *> &(frmMainProbe::*lamps)() const;
            QString offLine;
        };
        const Column columns[] = {
            {"picPP", &SessionProbe::PP_Level, &frmMain::Peak, &frmMainProbe::picPP, "Peak Processing: no value"},
            {"picPD", &SessionProbe::PD_Level, &frmMain::Program, &frmMainProbe::picPD, "Program Density: no value"},
            {"picHQ", &SessionProbe::HQ_Level, &frmMain::High, &frmMainProbe::picHQ, "High EQ: no value"},
            {"picLQ", &SessionProbe::LQ_Level, &frmMain::Low, &frmMainProbe::picLQ, "Low EQ: no value"},
        };
        const frmMainProbe look = probe(*w);
        const Column &c = columns[columnIndex];
        QWidget *standIn = column(*w, c.name);
        QVERIFY(standIn);

        w->Displays_On();
        QCOMPARE(accessibleText(standIn), c.offLine);

        (look.*c.level)() = qint16(value);
        ((*w).*c.paint)();
        QCOMPARE(accessibleText(standIn), expected);
        // Each lamp says what it stands for and whether it is lit.
        const QVector<Lamp *> &lamps = (look.*c.lamps)();
        // Only the lamp whose index equals the value is lit; for an out-of-range value no index
        // matches, so every lamp must read not lit.
        for (int i = 0; i < lamps.size(); ++i)
            QCOMPARE(accessibleText(lamps[i], QAccessible::Description),
                     i == value ? QStringLiteral("lit") : QStringLiteral("not lit"));

        // Displays_On again must bring back the no-value text, and the level is reset to 0 so
        // later rows start from the same state.
        w->Displays_On();
        QCOMPARE(accessibleText(standIn), c.offLine);
        (look.*c.level)() = 0;
    }

    void lampNamesAndStandInsLeaveTheWindowAsItWas()
    {
        // Lamp names number the lamps as the scale does: Peak Processing index 3 is lamp 4, and EQ
        // lamps give (index-2)*3 dB, so High EQ index 4 is +6 dB and Low EQ index 2 is 0 dB.
        QCOMPARE(accessibleText(probe(*w).picPP()[3]), QStringLiteral("Peak Processing lamp 4"));
        QCOMPARE(accessibleText(probe(*w).picHQ()[4]), QStringLiteral("High EQ lamp +6 dB"));
        QCOMPARE(accessibleText(probe(*w).picLQ()[2]), QStringLiteral("Low EQ lamp 0 dB"));
        // The stand-ins take no clicks and lie behind the lamps.
        for (const QVector<Lamp *> *lamps :
             {&probe(*w).picPP(), &probe(*w).picPD(), &probe(*w).picHQ(), &probe(*w).picLQ()})
            for (Lamp *lamp : *lamps)
                QCOMPARE(w->centralWidget()->childAt(lamp->geometry().center()), lamp);
        QVERIFY(column(*w, "picPP")->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void aBannerThatAppearsIsAnnounced_data()
    {
        QTest::addColumn<QString>("banner");
        for (const char *name : {"lblConnected", "lblUpdating", "lblBusy", "lblNoDialtone", "lblDialing",
                                 "lblInitializing", "lblHanging", "lblProof"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void aBannerThatAppearsIsAnnounced()
    {
        QFETCH(QString, banner);
        const QMap<QString, QLabel *> banners{
            {"lblConnected", probe(*w).lblConnected()}, {"lblUpdating", probe(*w).lblUpdating()},
            {"lblBusy", probe(*w).lblBusy()},           {"lblNoDialtone", probe(*w).lblNoDialtone()},
            {"lblDialing", probe(*w).lblDialing()},     {"lblInitializing", probe(*w).lblInitializing()},
            {"lblHanging", probe(*w).lblHanging()},     {"lblProof", probe(*w).lblProof()}};
        QLabel *label = banners.value(banner);
        label->show();
        // The count is read right after show, with no wait, so the announcement must happen during
        // show itself; the banner's accessible name must equal its visible text.
        QCOMPARE(announcements(label), 1);
        QCOMPARE(accessibleText(label), label->text());
        label->hide();
        // Shown again later, it is announced again.
        QTest::qWait(Pacing::scaled(3 * double(Pacing::ProofBlink.count())) + 20);
        // Before this show the test waits three ProofBlink periods as Pacing::scaled gives them,
        // plus 20 ms; after that, showing the same banner must count as a second announcement.
        label->show();
        QCOMPARE(announcements(label), 2);
        label->hide();
    }

    void theProofBlinkIsAnnouncedOnce()
    {
        // The same wait as in the banner test runs first, so this showing of lblProof comes at
        // least that long after any earlier one.
        QTest::qWait(Pacing::scaled(3 * double(Pacing::ProofBlink.count())) + 20);
        probe(*w).lblProof()->show();
        // Six ticks of Timer1's handler, called directly rather than by the timer, must add no
        // announcement beyond the one made when the banner was shown.
        for (int tick = 0; tick < 6; ++tick)
            w->Timer1_Timer();
        QCOMPARE(announcements(probe(*w).lblProof()), 1);
        probe(*w).lblProof()->hide();
        TestEnvironment::desktop().reset();
    }
};

SONARELLE_TEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
