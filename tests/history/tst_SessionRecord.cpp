// The session records every change it makes, whichever front end drives it: an adjustment, a write (a recall
// naming its preset), the proof switch, each with the values before, those asked, those reported after and
// whether the processor confirmed; nothing until it is given a record, nothing for an exchange that sent nothing,
// and a record that cannot be written said once per change.
#include "CoreTestMain.h"
#include "SessionFixture.h"

#include "history/ChangeLog.h"
#include "link/PortName.h"

#include <QFile>

namespace {

// Test fixture for a session that is already online with the given processor status. It has a
// change record attached under the source "window", and it collects what the session reports
// through changeRecorded and changeNotRecorded.
struct Recording : DirectSession
{
    explicit Recording(QByteArrayView status, const QString &path) : log(path)
    {
        // The record file sits in the same temporary folder for every test case, so removing it
        // lets each case start with an empty record.
        QFile::remove(path);
        // started is true only if the processor took the status and the connect press brought the
        // session online, which the tests check before acting.
        started = line.started && line.processor.setStatus(status);
        session.Connect_Press();
        started = started && session.state() == Session::State::Online;
        // The record is attached only after connecting, so the connect exchange cannot add a
        // change here.
        session.Record_Changes(&log, QStringLiteral("window"));
        QObject::connect(&session, &Session::changeRecorded, &session, [this](const Change &c) { told << c; });
        QObject::connect(&session, &Session::changeNotRecorded, &session,
                         [this](const Change &, const QString &why) { failures << why; });
        // Clearing what the line received leaves only the bytes sent by the action under test.
        line.received.clear();
    }

    // Reads the file back, so the tests check what was written and not only what was signalled.
    QList<Change> changes() const { return log.read().changes; }

    ChangeLog log;
    bool started = false;
    QList<Change> told;
    QStringList failures;
};

// Renders a reply as the space-separated levels used in the data table. For example, status
// "3x5x2x2x0x" shows as "3 5 2 2 0".
QString values(const Protocol::Reply &v)
{
    return SessionFixture::levels(v);
}

} // namespace

class tst_SessionRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("changes.jsonl")); }

private slots:
    // With silent set, the processor does not answer. The after values then stay at the starting
    // "3 5 2 2 0", and the change is not confirmed, even though asked still holds the requested
    // values.
    void recorded_data()
    {
        QTest::addColumn<QString>("what"); // "PeakUp", "write", "recall", "proof"
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("confirmed");

        QTest::newRow("adjustment") << "PeakUp" << false << "adjustment"
                                    << ""
                                    << "4 5 2 2 0"
                                    << "4 5 2 2 0" << true;
        QTest::newRow("write") << "write" << false << "settings"
                               << ""
                               << "4 6 1 3 0"
                               << "4 6 1 3 0" << true;
        QTest::newRow("recall") << "recall" << false << "recall"
                                << "Night"
                                << "4 6 1 3 0"
                                << "4 6 1 3 0" << true;
        QTest::newRow("proof on") << "proof" << false << "proof"
                                  << ""
                                  << "3 5 2 2 1"
                                  << "3 5 2 2 1" << true;
        QTest::newRow("adjustment never echoed") << "PeakUp" << true << "adjustment"
                                                 << ""
                                                 << "4 5 2 2 0"
                                                 << "3 5 2 2 0" << false;
        QTest::newRow("proof unanswered") << "proof" << true << "proof"
                                          << ""
                                          << "3 5 2 2 1"
                                          << "3 5 2 2 0" << false;
    }

    void recorded()
    {
        QFETCH(QString, what);
        QFETCH(bool, silent);
        QFETCH(QString, kind);
        QFETCH(QString, preset);
        QFETCH(QString, asked);
        QFETCH(QString, after);
        QFETCH(bool, confirmed);
        // Every row starts from this status, so before is always "3 5 2 2 0". PeakUp raises the
        // first value from 3 to 4, and the write sends 4 6 1 3 0.
        Recording f("3x5x2x2x0x", path());
        QVERIFY(f.started);
        f.line.processor.faults.silent = silent;
        const QDateTime start = QDateTime::currentDateTime().addMSecs(-1);

        if (what == "PeakUp")
            f.session.Adjust(Session::Adjustment::PeakUp);
        else if (what == "proof")
            f.session.Proof();
        else
            f.session.Write({4, 6, 1, 3, 0}, preset);

        // Each action must give exactly one change, and the line the session signalled must match
        // the stored line byte for byte.
        const QList<Change> changes = f.changes();
        QCOMPARE(changes.size(), 1);
        const Change &c = changes.first();
        QCOMPARE(f.told.size(), 1);
        QCOMPARE(f.told.first().toLine(), c.toLine());
        QCOMPARE(f.failures, QStringList());
        QCOMPARE(Change::kindText(c.kind), kind);
        QCOMPARE(c.source, "window");
        QCOMPARE(c.preset, preset);
        QCOMPARE(c.user, Change::currentUser());
        QCOMPARE(c.port, "COM 1");
        // The target is the device name for port number 1, which pairs with the port shown as "COM
        // 1".
        QCOMPARE(c.target, MSComm::deviceName(1));
        QCOMPARE(values(c.before), "3 5 2 2 0");
        QCOMPARE(values(c.asked), asked);
        QCOMPARE(values(c.after), after);
        QCOMPARE(c.confirmed(), confirmed);
        // The outcome follows confirmation: Answered when confirmed, NoAnswer otherwise.
        QCOMPARE(c.outcome, confirmed ? Change::Outcome::Answered : Change::Outcome::NoAnswer);
        QVERIFY(c.time >= start && c.time <= QDateTime::currentDateTime());
    }

    // The status read changes nothing; a session given no record records nothing; an exchange on a line closed
    // before it sent anything is no change.
    void notRecorded()
    {
        Recording f("3x5x2x2x0x", path());
        QVERIFY(f.started);
        // Connecting again with a record attached only reads the status, so it must add no change;
        // the check at the end of the test confirms this.
        f.session.Connect_Press();
        f.session.Connect_Press();
        QCOMPARE(f.session.state(), Session::State::Online);

        // A null record detaches it. The adjustment still reaches the processor, as the "777x" it
        // sent shows, but nothing is recorded.
        f.session.Record_Changes(nullptr, QStringLiteral("window"));
        f.session.Adjust(Session::Adjustment::DensityUp);
        QTRY_VERIFY(f.line.received.endsWith("777x"));

        f.session.Record_Changes(&f.log, QStringLiteral("window"));
        // After closing, the write sends no bytes at all, and an exchange that sent nothing must
        // not be recorded either.
        f.session.Close();
        f.line.received.clear();
        f.session.Write({1, 1, 1, 1, 0}, QStringLiteral("Night"));
        QCOMPARE(f.line.received, QByteArray());

        QVERIFY(f.changes().isEmpty());
        QVERIFY(f.told.isEmpty());
        // With nothing recorded, the record file is never created.
        QVERIFY(!QFile::exists(path()));
    }

    // A record that cannot be written: the change is made and the session says why it was not recorded.
    void recordNotWritten()
    {
        // The blocker is a plain file, so the record path beneath it cannot be opened and every
        // append fails.
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        Recording f("3x5x2x2x0x", blocker.fileName() + "/changes.jsonl");
        QVERIFY(f.started);

        f.session.Adjust(Session::Adjustment::LowCycle);

        // The adjustment is still made: LowCycle moves the fourth value from 2 to 3 even though
        // the record could not be written.
        QCOMPARE(f.line.processor.status(), QByteArrayLiteral("3x5x2x3x0x"));
        // One failed change gives exactly one failure message and no changeRecorded signal.
        QCOMPARE(f.failures.size(), 1);
        QVERIFY2(f.failures.first().startsWith("The change record " + f.log.path() + " could not be written"),
                 qPrintable(f.failures.first()));
        QVERIFY(f.told.isEmpty());
    }
};

SONARELLE_CORE_TEST_MAIN(tst_SessionRecord)
#include "tst_SessionRecord.moc"
