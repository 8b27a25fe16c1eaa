// sonarelle-ctl's presets and change record against the emulated processor on a real pseudo-terminal: a save
// reads the processor only; a recall reads it, writes the whole set in one settings message and confirms it,
// and refuses in proof mode; check --expect-preset names the settings that differ; history tells the changes.
// The built program recalls while a session standing for the window adjusts another processor, both appending
// to the one record; and a recall while the window holds the line fails as in use.
#include "CoreTestMain.h"
#include "CtlFixture.h"

#include "common/DataFolder.h"
#include "history/ChangeLog.h"
#include "link/LinkTexts.h"
#include "link/Pacing.h"
#include "presets/PresetStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace CtlFixture;
using Kind = FarEnd::Kind;

namespace {

constexpr double Rate = 20;

// Night: Peak Processing 6, Program Density 3, High EQ 0 dB, Low EQ -3 dB.
const Preset Night{QStringLiteral("Night"), 5, 2, 2, 1};

QString timeless(QString line)
{
    return line.replace(QRegularExpression(QStringLiteral("time=\\d+\\.\\d\\ds")), QStringLiteral("time=Ts"));
}

// The session a window would have, on COM 1, recording its changes as the window's.
struct Window
{
    Window()
        : session([] {
              ConnectionSettings s;
              s.directPort = QStringLiteral("COM 1");
              return s;
          })
    {
        session.Record_Changes(&log, QStringLiteral("window"));
    }
    ~Window() { session.Close(); }

    ChangeLog log;
    Session session;
};

} // namespace

class tst_CtlPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Pacing::setTestClockRate(Rate); }
    void cleanupTestCase() { Pacing::setTestClockRate(1); }

    void init()
    {
        QFile::remove(PresetStore::defaultPath());
        QFile::remove(ChangeLog::defaultPath());
        QVERIFY(PresetStore().save(Night).ok());
    }

    // A save reads the processor and sends nothing else; the preset is then listed and shown. A name taken is
    // refused before the line is opened, unless --replace.
    void save()
    {
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        far.processor.setStatus("3x5x2x1x0x");

        Result r = runHere({"preset", "save", " Drive time "});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(far.closings, 1);
        QCOMPARE(far.received, QByteArrayLiteral("90x"));
        QCOMPARE(r.out, "COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB, "
                        "proof mode off\n");
        QCOMPARE(PresetStore().find("drive TIME").value(), (Preset{QStringLiteral("Drive time"), 3, 5, 2, 1}));

        r = runHere({"preset", "list"});
        QCOMPARE(r.out, "Night: Peak Processing 6, Program Density 3, High EQ 0 dB, Low EQ -3 dB\n"
                        "Drive time: Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB\n");
        r = runHere({"preset", "list", "--json"});
        QCOMPARE(r.out, R"({"presets":[{"high_eq_db":0,"low_eq_db":-3,"name":"Night","peak_processing":6,)"
                        R"("program_density":3},{"high_eq_db":0,"low_eq_db":-3,"name":"Drive time",)"
                        R"("peak_processing":4,"program_density":6}]})"
                        "\n");
        r = runHere({"preset", "show", "drive time"});
        QCOMPARE(r.out, "Drive time: Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB\n");

        far.received.clear();
        r = runHere({"preset", "save", "NIGHT"});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "sonarelle-ctl: There is already a preset named \"Night\"; give --replace to replace it.\n");
        QCOMPARE(far.received, QByteArray());

        r = runHere({"preset", "save", "NIGHT", "--replace", "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value("preset").toString(), "NIGHT");
        QCOMPARE(PresetStore().read().presets.first(), (Preset{QStringLiteral("NIGHT"), 3, 5, 2, 1}));

        r = runHere({"preset", "delete", "night"});
        QCOMPARE(r.status, 0);
        r = runHere({"preset", "delete", "night"});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "sonarelle-ctl: There is no preset named \"night\".\n");
        // Reading changes nothing: no record.
        QVERIFY(ChangeLog().read().changes.isEmpty());
    }

    // A recall: one status read, one settings message with the whole set (settings that stay included), the
    // confirmation; the values reported after on the standard output, and the change in the record.
    void recall_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("two settings change")
            << QByteArrayLiteral("3x2x2x4x0x") << QByteArrayLiteral("91x8x5x2x2x1x0x777x");
        QTest::newRow("all stay") << QByteArrayLiteral("5x2x2x1x0x") << QByteArrayLiteral("91x8x5x2x2x1x0x777x");
    }

    void recall()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, written);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        far.processor.setStatus(status);

        const Result r = runHere({"preset", "recall", "night"});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(far.closings, 1);
        QCOMPARE(far.received, "90x" + written);
        QCOMPARE(far.processor.status(), QByteArrayLiteral("5x2x2x1x0x"));
        QCOMPARE(r.out, "COM 1 (direct cable): Peak Processing 6, Program Density 3, High EQ 0 dB, Low EQ -3 dB, "
                        "proof mode off\n");

        const QList<Change> changes = ChangeLog().read().changes;
        QCOMPARE(changes.size(), 1);
        const Change &c = changes.first();
        QCOMPARE(c.sourceText(), "command line, preset Night");
        QCOMPARE(c.kind, Change::Kind::Recall);
        QCOMPARE(c.port, "COM 1");
        QCOMPARE(c.target, far.emulator.device());
        QCOMPARE(c.before, Protocol::parseReply(status));
        QCOMPARE(c.after, (Protocol::Reply{5, 2, 2, 1, 0}));
        QVERIFY(c.confirmed());

        const Result h = runHere({"history"});
        QCOMPARE(h.status, 0);
        QVERIFY2(h.out.contains(QStringLiteral("  command line, preset Night  %1  COM 1 (%2)  recall: ")
                                    .arg(Change::currentUser(), far.emulator.device())),
                 qPrintable(h.out));
        QVERIFY2(h.out.endsWith("; confirmed\n"), qPrintable(h.out));
        QCOMPARE(runHere({"history", "--json"}).out, QString::fromUtf8(c.toLine()));
        QCOMPARE(runHere({"history", "--since", QDateTime::currentDateTime().addSecs(60).toString(Qt::ISODate)}).out,
                 QString());
    }

    // Nothing is written in proof mode, nor for a preset that is not there (the line not even opened), nor to a
    // processor that does not confirm without saying so.
    void recallNotDone_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("recorded");

        QTest::newRow("proof mode on")
            << QByteArrayLiteral("3x5x2x2x1x") << "Night" << 1 << QByteArrayLiteral("90x")
            << "COM 1: the processor is in proof mode; its settings cannot be changed until proof mode is off."
            << false;
        QTest::newRow("no such preset") << QByteArrayLiteral("3x5x2x2x0x") << "Evening" << 2 << QByteArray()
                                        << "There is no preset named \"Evening\" in " + PresetStore::defaultPath() + "."
                                        << false;
        QTest::newRow("echo never whole") << QByteArrayLiteral("3x5x2x2x0x") << "Night" << 1
                                          << "90x" + QByteArrayLiteral("91x8x5x2x2x1x0x").repeated(10)
                                          << "COM 1: the processor did not confirm the new settings." << true;
    }

    void recallNotDone()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, name);
        QFETCH(int, exit);
        QFETCH(QByteArray, line);
        QFETCH(QString, err);
        QFETCH(bool, recorded);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        far.processor.setStatus(status);
        if (recorded)
            QObject::connect(&far.emulator, &Emulator::crossed, &far.emulator, [&far] {
                if (far.received.startsWith("90x91x"))
                    far.processor.faults.cutTo = 8;
            });

        const Result r = runHere({"preset", "recall", name});

        QCOMPARE(r.status, exit);
        QCOMPARE(r.err, "sonarelle-ctl: " + err + u'\n');
        QTRY_COMPARE(far.received, line);
        const QList<Change> changes = ChangeLog().read().changes;
        QCOMPARE(changes.size(), recorded ? 1 : 0);
        if (recorded) {
            QVERIFY(!changes.first().confirmed());
            QCOMPARE(changes.first().after, Protocol::parseReply(status));
        }
    }

    // check --expect-preset: OK when the processor stands as the preset; CRITICAL naming what differs; UNKNOWN
    // for a preset that is not there, with nothing opened.
    void checkExpectPreset_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("line");

        QTest::newRow("as the preset")
            << QByteArrayLiteral("5x2x2x1x0x") << "night" << 0
            << "SONARELLE OK - COM 1 (direct cable): Peak Processing 6, Program Density 3, High EQ 0 dB, Low EQ -3 dB, "
               "proof mode off | peak_processing=6;;;1;8 program_density=3;;;1;8 high_eq_db=0;;;-6;6 "
               "low_eq_db=-3;;;-6;6 proof=0;;;0;1 time=Ts;;;0";
        QTest::newRow("two differ")
            << QByteArrayLiteral("3x2x2x4x0x") << "Night" << 2
            << "SONARELLE CRITICAL - COM 1 (direct cable): Peak Processing 4, expected 6; Low EQ +6 dB, expected -3 dB "
               "| peak_processing=4;;;1;8 program_density=3;;;1;8 high_eq_db=0;;;-6;6 low_eq_db=6;;;-6;6 "
               "proof=0;;;0;1 time=Ts;;;0";
        QTest::newRow("no such preset") << QByteArray() << "Evening" << 3
                                        << "SONARELLE UNKNOWN - There is no preset named \"Evening\" in "
                                               + PresetStore::defaultPath() + ".";
    }

    void checkExpectPreset()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, name);
        QFETCH(int, exit);
        QFETCH(QString, line);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        if (!status.isEmpty())
            far.processor.setStatus(status);

        const Result r = runHere({"check", "--expect-preset", name});

        QCOMPARE(timeless(r.out), line + u'\n');
        QCOMPARE(r.status, exit);
        QCOMPARE(far.received, status.isEmpty() ? QByteArray() : QByteArrayLiteral("90x"));
    }

    // A damaged presets file is reported and left alone; a save over it needs the operator's word.
    void damagedPresetsFile()
    {
        QFile file(PresetStore::defaultPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"presets\": [");
        file.close();
        const QString problem = PresetStore().read().problem;
        QVERIFY(!problem.isEmpty());

        for (const QStringList &arguments : {QStringList{"preset", "list"}, QStringList{"preset", "save", "Day"},
                                             QStringList{"preset", "recall", "Night"}}) {
            const Result r = runHere(arguments);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.startsWith("sonarelle-ctl: " + problem), qPrintable(r.err));
        }
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        const Result r = runHere({"preset", "save", "Day", "--replace-damaged"});
        QCOMPARE(r.status, 0);
        QCOMPARE(PresetStore().read().presets.size(), 1);
        QVERIFY(QFile::exists(PresetStore::defaultPath() + ".damaged"));
    }

    // The built program recalls on COM 2 while the window adjusts on COM 1: every change of both is in the
    // record, each on a whole line.
    void windowAndCommandLineTogether()
    {
        FarEnd windowLine(Kind::Processor, 1, DataFolder::path(), Rate);
        FarEnd programLine(Kind::Processor, 2, DataFolder::path(), 1);
        QVERIFY(windowLine.started && programLine.started);
        Window window;
        window.session.Connect_Press();
        QCOMPARE(window.session.state(), Session::State::Online);

        Program program(qEnvironmentVariable("XDG_DATA_HOME"));
        program.start(QStringLiteral(SONARELLE_CTL), {"preset", "recall", "Night", "--port", "2"});
        int adjustments = 0;
        while (program.process.state() != QProcess::NotRunning || adjustments == 0) {
            window.session.Adjust(adjustments % 2 ? Session::Adjustment::PeakDown : Session::Adjustment::PeakUp);
            ++adjustments;
        }
        QVERIFY(program.finish(30000));
        QCOMPARE(program.result.err, QString());
        QCOMPARE(program.result.status, 0);
        QCOMPARE(programLine.processor.status(), QByteArrayLiteral("5x2x2x1x0x"));

        const ChangeLog::Reading record = ChangeLog().read();
        QCOMPARE(record.skipped, 0);
        QCOMPARE(record.changes.size(), adjustments + 1);
        int fromWindow = 0;
        // The window's steps run on the test clock, which a busy machine may outpace: whether each was confirmed
        // is tst_SessionRecord's to check; here each is one whole line of its own.
        for (const Change &c : record.changes) {
            if (c.source == "window") {
                ++fromWindow;
                QCOMPARE(c.kind, Change::Kind::Adjustment);
                QCOMPARE(c.port, "COM 1");
            } else {
                QCOMPARE(c.sourceText(), "command line, preset Night");
                QCOMPARE(c.port, "COM 2");
                QVERIFY(c.confirmed());
            }
        }
        QCOMPARE(fromWindow, adjustments);
        qInfo("%d adjustments in the window while the command line recalled", adjustments);
    }

    // The line held by the window: the recall fails as in use, sends nothing and records nothing.
    void recallWhileTheWindowHoldsTheLine()
    {
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        Window window;
        window.session.Connect_Press();
        QCOMPARE(window.session.state(), Session::State::Online);
        QTRY_COMPARE(far.received, QByteArrayLiteral("90x"));

        Program program(qEnvironmentVariable("XDG_DATA_HOME"));
        program.start(QStringLiteral(SONARELLE_CTL), {"preset", "recall", "Night"});
        QVERIFY(program.finish(30000));

        QCOMPARE(program.result.status, 3);
        QCOMPARE(program.result.err,
                 "sonarelle-ctl: "
                     + LinkTexts::openFailure(QStringLiteral("COM 1"), far.emulator.device(), LinkTexts::InUse)
                     + u'\n');
        QCOMPARE(far.received, QByteArrayLiteral("90x"));
        QVERIFY(ChangeLog().read().changes.isEmpty());
    }
};

SONARELLE_CORE_TEST_MAIN(tst_CtlPresets)
#include "tst_CtlPresets.moc"
