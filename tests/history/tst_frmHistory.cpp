// The window's changes in the change record, and Help > Change History, over a real pseudo-terminal with the
// emulated processor.
#include "WindowFixture.h"
#include "WindowLook.h"

#include "history/ChangeLog.h"
#include "history/frmHistory.h"
#include "presets/PresetStore.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace WindowLook;

namespace {

using Connected = ConnectedWindow;

// Shorthand for the shared fake desktop. It collects the warnings, questions and answers of every
// window, and init resets it before each test so counts start at zero.
FakeDesktop &desktop()
{
    return TestEnvironment::desktop();
}

// Returns the text of column c for each top-level row, in list order, so a whole column can be
// compared in one QCOMPARE. Nested rows are not read, and an empty list gives an empty
// QStringList.
QStringList column(const QTreeWidget *list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

} // namespace

class tst_frmHistory : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(DataFolder::ensure());
        // Each test starts with no presets and no change record: the record's file and its old
        // path are both removed. A file that does not exist simply fails to be removed.
        for (const QString &file : {PresetStore::defaultPath(), ChangeLog::defaultPath(), ChangeLog().oldPath()})
            QFile::remove(file);
        // Undoes the folder that notRecordedIsToldOnce makes at the record's path. rmdir only
        // removes an empty folder and returns false otherwise, so this is harmless when no folder
        // is there.
        QDir().rmdir(ChangeLog::defaultPath());
        desktop().reset();
    }

    // The buttons, a recall and the proof switch are each recorded under "window"; the window lists them newest
    // first, confirmed or not, and reads the record again each time it opens.
    void listsWhatWasRecordedNewestFirst()
    {
        {
            // Writes one preset, Night, before the window exists, so Presets_Fill puts it at index
            // 0 of mnuPreset for the recall below.
            QFile presets(PresetStore::defaultPath());
            QVERIFY(presets.open(QIODevice::WriteOnly));
            presets.write(PresetStore::encode({{QStringLiteral("Night"), 6, 5, 3, 0}}));
        }
        Connected f(3, 5, 2, 2);
        frmMain &w = f.window;
        w.Presets_Fill(false);
        probe(w).cmdPP_Up()->click();
        // The recall asks a question first; the queued true answer lets it go ahead.
        desktop().answers = {true};
        probe(w).mnuPreset().at(0)->trigger();
        // The processor is silent only for the Low EQ press, so that write goes unanswered. This
        // is why its row reads "no (no answer)" while every other row reads "yes".
        f.line.processor.faults.silent = true;
        probe(w).cmdLow()->click();
        f.line.processor.faults.silent = false;
        probe(w).mnuProof()->trigger();
        QVERIFY(probe(w).mnuProof()->isChecked());

        probe(w).mnuHistory()->trigger();
        frmHistory *h = probe(w).historyForm();
        QVERIFY(h && h->isVisible());
        QCOMPARE(h->windowTitle(), QStringLiteral("Change History"));
        const QTreeWidget *list = h->lstChanges;
        // Newest first: the proof switch is on top and the first Peak Processing press is at the
        // bottom. Only the recall's source names the preset.
        QCOMPARE(column(list, frmHistory::Source), (QStringList{"window", "window", "window, preset Night", "window"}));
        QCOMPARE(
            column(list, frmHistory::What),
            (QStringList{"proof mode off → on", "Low EQ -6 dB → -3 dB",
                         "Peak Processing 5 → 7, High EQ 0 dB → +3 dB, Low EQ 0 dB → -6 dB", "Peak Processing 4 → 5"}));
        QCOMPARE(column(list, frmHistory::Confirmed), (QStringList{"yes", "no (no answer)", "yes", "yes"}));
        QCOMPARE(column(list, frmHistory::User), QStringList(4, Change::currentUser()));
        for (const QString &port : column(list, frmHistory::Port))
            QVERIFY2(port.startsWith(QStringLiteral("COM 1 (")), qPrintable(port));
        const QStringList times = column(list, frmHistory::Time);
        // The times are compared as text. The yyyy-MM-dd HH:mm:ss form sorts as text in time
        // order, so each row must be no later than the one above it.
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY(times[i - 1] >= times[i]);
        QVERIFY(!QDateTime::fromString(times[0], QStringLiteral("yyyy-MM-dd HH:mm:ss")).isNull());
        // The problem label stays hidden when every line of the record is a change.
        QVERIFY(h->lblProblem->isHidden());

        // Read-only.
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsEditable));

        h->cmdClose->click();
        QVERIFY(!h->isVisible());
        probe(w).mnuProof()->trigger();
        probe(w).mnuHistory()->trigger();
        // The same list pointer is read after reopening, so the test relies on the form being kept
        // and refilled rather than replaced. Five rows show that the new proof switch was read in
        // from the record.
        QCOMPARE(list->topLevelItemCount(), 5);
        QCOMPARE(list->topLevelItem(0)->text(frmHistory::What), QStringLiteral("proof mode on → off"));
        QVERIFY(desktop().warnings.isEmpty());
    }

    // Lines that are no change are left out and counted; an empty record lists nothing.
    void recordWithForeignLines()
    {
        frmMain w;
        w.Form_Load();
        probe(w).mnuHistory()->trigger();
        frmHistory *h = probe(w).historyForm();
        // init removed the record, so the list opens empty with no problem shown.
        QCOMPARE(h->lstChanges->topLevelItemCount(), 0);
        QVERIFY(h->lblProblem->isHidden());
        h->cmdClose->click();

        // A change made by hand with its own source, user and port. Its row can only come from the
        // file, not from this window's exchanges.
        Change c;
        c.time = QDateTime::currentDateTime();
        c.source = QStringLiteral("command line");
        c.kind = Change::Kind::Write;
        c.user = QStringLiteral("ops");
        c.port = QStringLiteral("COM 2");
        // The second value going from 5 to 6 is listed below as "Program Density 6 → 7".
        c.before = {3, 5, 2, 2, 0};
        c.asked = c.after = {3, 6, 2, 2, 0};
        c.outcome = Change::Outcome::Answered;
        {
            QFile record(ChangeLog::defaultPath());
            QVERIFY(record.open(QIODevice::WriteOnly));
            // One valid line followed by one line that is no change. The label must count exactly
            // that one line.
            record.write(c.toLine() + "not a change\n");
        }
        probe(w).mnuHistory()->trigger();
        QCOMPARE(h->lstChanges->topLevelItemCount(), 1);
        QCOMPARE(h->lstChanges->topLevelItem(0)->text(frmHistory::Source), QStringLiteral("command line"));
        QCOMPARE(h->lstChanges->topLevelItem(0)->text(frmHistory::Port), QStringLiteral("COM 2"));
        QCOMPARE(h->lstChanges->topLevelItem(0)->text(frmHistory::What), QStringLiteral("Program Density 6 → 7"));
        QVERIFY(!h->lblProblem->isHidden());
        QCOMPARE(
            h->lblProblem->text(),
            QStringLiteral("1 line(s) of %1 are no change record and are left out.").arg(ChangeLog::defaultPath()));
    }

    // A change that cannot be recorded is told once, after the exchange, which goes on as before.
    void notRecordedIsToldOnce()
    {
        // Every attempt to write the record now fails, while the exchanges with the processor
        // still go on.
        QVERIFY(QDir().mkpath(ChangeLog::defaultPath())); // a folder where the file should be
        Connected f(3, 5, 2, 2);
        probe(f.window).cmdPP_Up()->click();
        probe(f.window).cmdPP_Up()->click();
        QTRY_COMPARE(f.line.received.count("777x"), 2);
        // Two presses fail to be recorded, yet only one warning comes.
        QTRY_COMPARE(desktop().warnings.size(), 1);
        QCOMPARE(desktop().warnings[0].title, QStringLiteral("Change History"));
        QVERIFY2(desktop().warnings[0].text.contains(ChangeLog::defaultPath()), qPrintable(desktop().warnings[0].text));
        probe(f.window).cmdPP_Dn()->click();
        // Gives the third press time to fail its record too. The count must still be one.
        QTest::qWait(50);
        QCOMPARE(desktop().warnings.size(), 1);
        // Starting from PP 3, the presses up, up and down leave PP 4, so all three writes went
        // through.
        QCOMPARE(lamps(f.window), QStringLiteral("PP 4, PD 5, HQ 2, LQ 2"));
    }
};

SONARELLE_TEST_MAIN(tst_frmHistory)
#include "tst_frmHistory.moc"
