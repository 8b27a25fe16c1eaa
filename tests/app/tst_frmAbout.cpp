/*
 * Checks the About box: its fixed size in twips, a title bar with a close button but no minimize
 * or maximize, its icon, and the texts and placement of its labels. The second test opens the box
 * from the main window's menu. Repeated triggers reuse one visible non-modal box, and closing it
 * destroys it, so the next trigger makes a new box that is centred again.
 */
#include "TestMain.h"

#include "app/frmAbout.h"
#include "frmMainProbe.h"
#include "panel/Twips.h"
#include "panel/frmMain.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// Every visible top-level About box; a count above one would mean the menu made a second box.
QList<frmAbout *> aboutBoxes()
{
    QList<frmAbout *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<frmAbout *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Compares frame centres, title bar included, and allows one pixel either way for halving odd
// sizes.
void verifyCentred(QWidget *w)
{
    const QRect screen = w->screen()->geometry();
    QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);
}

} // namespace

class tst_frmAbout : public QObject
{
    Q_OBJECT

private slots:
    void contents()
    {
        frmAbout box;
        QCOMPARE(box.windowTitle(), QString("About "));
        QCOMPARE(box.size(), Twips::size(4590, 3120));
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(box.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!box.windowIcon().isNull());
        QCOMPARE(box.Label1->text(), QString("Brevantic Inc. Model Sonarelle"));
        QVERIFY(box.Label1->font().bold());
        QCOMPARE(box.Label2->text(), QString("Version - 1.1.0"));
        // Five lines, the first being the company name; the loop below requires each to be
        // non-empty and horizontally centred.
        QCOMPARE(box.Label3.size(), 5);
        QCOMPARE(box.Label3[0]->text(), QString("Brevantic Inc."));
        for (QLabel *line : box.Label3) {
            QVERIFY(!line->text().isEmpty());
            QVERIFY(line->alignment() & Qt::AlignHCenter);
        }
        QCOMPARE(box.Label3[4]->geometry(), Twips::rect(360, 2760, 3855, 255));
    }

    // One box at a time, non-modal, centred each time it is made, and made afresh after it is closed.
    void oneAtATimeAndRecreatedAfterClose()
    {
        frmMain w;
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        probe(w).mnuAbout()->trigger();
        QCOMPARE(aboutBoxes().size(), 1);
        // A QPointer turns null once the box is destroyed, which the close check below waits for.
        QPointer<frmAbout> first = aboutBoxes().first();
        QVERIFY(!first->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        verifyCentred(first);

        probe(w).mnuAbout()->trigger();
        QCOMPARE(aboutBoxes().size(), 1);
        QCOMPARE(aboutBoxes().first(), first.data());

        // The main window stays usable meanwhile.
        QVERIFY(w.isEnabled());

        // Moved before closing, so that a centred new box shows it does not keep the old position.
        first->move(first->pos() + QPoint(40, 30));
        first->close();
        QTRY_VERIFY(first.isNull());
        QCOMPARE(aboutBoxes().size(), 0);

        probe(w).mnuAbout()->trigger();
        QCOMPARE(aboutBoxes().size(), 1);
        verifyCentred(aboutBoxes().first());
    }
};

SONARELLE_TEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
