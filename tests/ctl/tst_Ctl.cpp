// sonarelle-ctl end to end: the command line against the emulated processor on a real pseudo-terminal, through
// the strict emulated modem, and through Debian's ser2net. Most runs take Ctl::run in this process, with the
// program's waits, the line and the modem 20 times faster than real time. A few run the built program at its
// own pace with no display, and interrupt it; those take seconds each, so they all start at the beginning, and
// each is judged by a test of its own towards the end. The built program's other runs are refused before any
// wait, and take no time.
#include "CoreTestMain.h"
#include "CtlFixture.h"
#include "Ser2NetFixture.h"

#include "common/DataFolder.h"
#include "link/LinkTexts.h"
#include "link/Pacing.h"
#include "settings/DiskFileDefinition.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSerialPort>

#include <csignal>

using namespace CtlFixture;
using Kind = FarEnd::Kind;
using Dial = EmulatedModem::Outcome;
Q_DECLARE_METATYPE(EmulatedModem::Outcome)
Q_DECLARE_METATYPE(EmulatedProcessor::Faults)
Q_DECLARE_METATYPE(Settings_Record)
Q_DECLARE_METATYPE(FarEnd::Kind)

namespace {

constexpr double Rate = 20;
// COM 5 stands for a device that is not there, COM 6 for a device server. Qt locks a port by its name without
// the folder, so the missing device has a name of this process's own: runs side by side would otherwise find
// it locked rather than missing.
constexpr int MissingPort = 5;
const QString MissingDevice = QStringLiteral("/nonexistent/ttyGone%1").arg(QCoreApplication::applicationPid());
constexpr int NetworkPort = 6;

// The modem's set-up with the built-in settings (speaker low), before the dial.
const QByteArray ModemSetUp = QByteArrayLiteral("ATM1L1\rats37=6\rate0\rat%c0\r");
// What the strict modem says from the escape to the reset: the escape taken after its guard time, the call hung
// up, the reset done.
const QByteArray HungUp = QByteArrayLiteral("\r\nOK\r\n\r\nNO CARRIER\r\n\r\nOK\r\n\r\nOK\r\n");
const QString Values =
    QStringLiteral("Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ 0 dB, proof mode off");

// A check's line with its time figure, which differs from run to run, as T.
QString timeless(QString line)
{
    return line.replace(QRegularExpression(QStringLiteral("time=\\d+\\.\\d\\ds")), QStringLiteral("time=Ts"));
}

QString folderOf(const QTemporaryDir &home)
{
    return QDir(home.path()).filePath(QStringLiteral("Brevantic/Sonarelle"));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Settings_Record directRecord(const QString &port)
{
    Settings_Record r = Settings_Record::defaults();
    r.Direct_Com_Port = port;
    return r;
}

// Modem on `port`, pulse dialing `number` with the speaker off, the direct cable's port COM 2.
Settings_Record modemRecord(const QString &port, const QString &number)
{
    Settings_Record r = directRecord(QStringLiteral("COM 2"));
    r.Direct_Cable = 0;
    r.Use_Modem = -1;
    r.Modem_Com_Port = port;
    r.Phone_Number = number;
    r.Tone_Dial = 0;
    r.Pulse_Dial = -1;
    r.Speaker_Low = 0;
    r.Speaker_Off = -1;
    return r;
}

// The built program in a data folder of its own, with its far end on COM 1 (the processor) or COM 3 (the modem)
// there, at the real pace.
struct RealRun
{
    explicit RealRun(Kind kind) : line(kind, kind == Kind::Modem ? 3 : 1, folderOf(home), 1), program(home.path()) {}

    void start(const QStringList &arguments) { program.start(QStringLiteral(SONARELLE_CTL), arguments); }

    // Sends the program `signal` as soon as the far end has received `text`.
    void signalWhen(const QByteArray &text, int signal)
    {
        QObject::connect(&line.emulator, &Emulator::crossed, &line.emulator, [this, text, signal] {
            if (!signalled && line.received.contains(text)) {
                signalled = true;
                ::kill(pid_t(program.process.processId()), signal);
            }
        });
    }

    QTemporaryDir home;
    FarEnd line;
    Program program;
    bool signalled = false;
};

// The Qt libraries a process has mapped, by name ("libQt6Core").
QStringList qtLibraries(const QByteArray &maps)
{
    QStringList names;
    static const QRegularExpression library(QStringLiteral("/(libQt6\\w+)\\.so"));
    for (auto m = library.globalMatch(QString::fromLatin1(maps)); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    names.sort();
    return names;
}

} // namespace

class tst_Ctl : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch; // settings files named on the command line

    std::unique_ptr<RealRun> statusRun;
    QByteArray statusRunMaps; // the libraries of that run, read while it waits for the reply
    std::unique_ptr<RealRun> setRun;
    std::unique_ptr<RealRun> readInterrupted;
    std::unique_ptr<RealRun> dialInterrupted;
    std::unique_ptr<RealRun> callTerminated;

private slots:
    void initTestCase()
    {
        Pacing::setTestClockRate(Rate);
        QVERIFY(Ser2NetFixture::link(DataFolder::path(), MissingPort, MissingDevice));

        statusRun = std::make_unique<RealRun>(Kind::Processor);
        statusRun->line.processor.setStatus("3x5x2x1x0x");
        QObject::connect(&statusRun->line.emulator, &Emulator::crossed, &statusRun->line.emulator, [this] {
            if (statusRunMaps.isEmpty()) {
                QFile maps(QStringLiteral("/proc/%1/maps").arg(statusRun->program.process.processId()));
                if (maps.open(QIODevice::ReadOnly))
                    statusRunMaps = maps.readAll();
            }
        });
        statusRun->start({QStringLiteral("status")});

        setRun = std::make_unique<RealRun>(Kind::Processor);
        setRun->start({QStringLiteral("set"), QStringLiteral("--peak"), QStringLiteral("5"), QStringLiteral("--low"),
                       QStringLiteral("-3")});

        // Silent: a program that went on would ask again.
        readInterrupted = std::make_unique<RealRun>(Kind::Processor);
        readInterrupted->line.processor.faults.silent = true;
        readInterrupted->signalWhen("90x", SIGINT);
        readInterrupted->start({QStringLiteral("status")});

        const QStringList call{QStringLiteral("status"), QStringLiteral("--modem"), QStringLiteral("--phone"),
                               QStringLiteral("5551234")};
        dialInterrupted = std::make_unique<RealRun>(Kind::Modem);
        dialInterrupted->signalWhen("ATDT5551234\r", SIGINT);
        dialInterrupted->start(call);

        callTerminated = std::make_unique<RealRun>(Kind::Modem);
        callTerminated->signalWhen("90x", SIGTERM);
        callTerminated->start(call);

        for (const RealRun *run :
             {statusRun.get(), setRun.get(), readInterrupted.get(), dialInterrupted.get(), callTerminated.get()})
            QVERIFY2(run->line.started, qPrintable(run->line.emulator.error()));
    }

    void cleanupTestCase() { Pacing::setTestClockRate(1); }

    // --json: the keys, a value the window could not show as null with the reply as received, and a failure.
    void json_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QJsonObject>("expected"); // less the target and the time

        QTest::newRow("answered, two digits out of range") << QByteArrayLiteral("3x9x2x7x1x") << false << 0
                                                           << QJsonObject{{"port", "COM 1"},
                                                                          {"link", "direct"},
                                                                          {"answered", true},
                                                                          {"peak_processing", 4},
                                                                          {"program_density", QJsonValue()},
                                                                          {"high_eq_db", 0},
                                                                          {"low_eq_db", QJsonValue()},
                                                                          {"proof", true},
                                                                          {"reply", "3x9x2x7x1x\r\n"}};
        QTest::newRow("no answer") << QByteArrayLiteral("3x5x2x2x0x") << true << 1
                                   << QJsonObject{{"port", "COM 1"},
                                                  {"link", "direct"},
                                                  {"answered", false},
                                                  {"peak_processing", QJsonValue()},
                                                  {"program_density", QJsonValue()},
                                                  {"high_eq_db", QJsonValue()},
                                                  {"low_eq_db", QJsonValue()},
                                                  {"proof", QJsonValue()},
                                                  {"reply", QJsonValue()},
                                                  {"error", "COM 1: the processor did not answer."}};
    }

    void json()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, silent);
        QFETCH(int, exit);
        QFETCH(QJsonObject, expected);
        FarEnd line(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(line.started);
        line.processor.setStatus(status);
        line.processor.faults.silent = silent;

        const Result r = runHere({QStringLiteral("status"), QStringLiteral("--json")});

        QCOMPARE(r.status, exit);
        QVERIFY2(r.out.endsWith(u'\n') && r.out.count(u'\n') == 1, qPrintable(r.out));
        QJsonParseError error;
        QJsonObject got = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY2(got.value("seconds").toDouble(-1) > 0, qPrintable(r.out));
        got.remove("seconds");
        expected.insert("target", line.emulator.device());
        QCOMPARE(got, expected);
    }

    // set: one settings message with the named settings put into those the processor reported, then the
    // confirmation; the new values on the standard output.
    void set_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("written"); // after the status read
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("out");

        QTest::newRow("peak only, the others as reported")
            << QByteArrayLiteral("3x5x2x2x0x") << QStringList{"--peak", "8"} << QByteArrayLiteral("91x8x7x5x2x2x0x777x")
            << QByteArrayLiteral("7x5x2x2x0x")
            << "Peak Processing 8, Program Density 6, High EQ 0 dB, Low EQ 0 dB, proof mode off";
        QTest::newRow("EQ in two words, one negative")
            << QByteArrayLiteral("1x0x4x4x0x") << QStringList{"--high", "-3", "--low", "+6"}
            << QByteArrayLiteral("91x8x1x0x1x4x0x777x") << QByteArrayLiteral("1x0x1x4x0x")
            << "Peak Processing 2, Program Density 1, High EQ -3 dB, Low EQ +6 dB, proof mode off";
        QTest::newRow("all four")
            << QByteArrayLiteral("7x7x0x0x0x")
            << QStringList{"--peak", "1", "--density", "1", "--high", "6", "--low", "-6"}
            << QByteArrayLiteral("91x8x0x0x4x0x0x777x") << QByteArrayLiteral("0x0x4x0x0x")
            << "Peak Processing 1, Program Density 1, High EQ +6 dB, Low EQ -6 dB, proof mode off";
    }

    void set()
    {
        QFETCH(QByteArray, status);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, after);
        QFETCH(QString, out);
        FarEnd line(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(line.started);
        line.processor.setStatus(status);

        const Result r = runHere(QStringList{"set"} + arguments);

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(line.closings, 1);
        QCOMPARE(line.received, "90x" + written);
        QCOMPARE(line.processor.status(), after);
        QCOMPARE(r.out, "COM 1 (direct cable): " + out + u'\n');
    }

    // proof on|off switches the processor's mode, and sends nothing when it is in that mode already.
    void proof_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("proofAfter");

        QTest::newRow("on") << QByteArrayLiteral("3x5x2x2x0x") << "on" << QByteArrayLiteral("92x") << 1;
        QTest::newRow("off") << QByteArrayLiteral("3x5x2x2x1x") << "off" << QByteArrayLiteral("93x") << 0;
        QTest::newRow("on, and on already") << QByteArrayLiteral("3x5x2x2x1x") << "on" << QByteArray() << 1;
        QTest::newRow("on, from a proof digit out of range")
            << QByteArrayLiteral("3x5x2x2x5x") << "on" << QByteArrayLiteral("92x") << 1;
    }

    void proof()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, mode);
        QFETCH(QByteArray, written);
        QFETCH(int, proofAfter);
        FarEnd line(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(line.started);
        line.processor.setStatus(status);

        const Result r = runHere({QStringLiteral("proof"), mode});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(line.closings, 1);
        QCOMPARE(line.received, "90x" + written);
        QCOMPARE(line.processor.proof, proofAfter);
        QCOMPARE(r.out,
                 "COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ 0 dB, proof mode "
                     + mode + u'\n');
    }

    // Exit 1: the processor did not answer or did not confirm, or refused a change in proof mode. One message
    // says which; nothing goes on the standard output.
    void notDone_data()
    {
        QTest::addColumn<EmulatedProcessor::Faults>("faults");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("line"); // all the program sent

        EmulatedProcessor::Faults silent;
        silent.silent = true;
        QTest::newRow("silent processor") << silent << QByteArrayLiteral("3x5x2x2x0x") << QStringList{"status"}
                                          << "COM 1: the processor did not answer." << QByteArray("90x").repeated(10);
        QTest::newRow("set while proof mode is on")
            << EmulatedProcessor::Faults{} << QByteArrayLiteral("3x5x2x2x1x") << QStringList{"set", "--peak", "5"}
            << "COM 1: the processor is in proof mode; its settings cannot be changed until proof mode is off."
            << QByteArrayLiteral("90x");
        // Every reply cut to 10 characters: the status read takes two of them together, a write's echo is never
        // whole.
        EmulatedProcessor::Faults cut;
        cut.cutTo = 10;
        QTest::newRow("set, its echo never whole")
            << cut << QByteArrayLiteral("3x5x2x2x0x") << QStringList{"set", "--peak", "5"}
            << "COM 1: the processor did not confirm the new settings."
            << "90x90x" + QByteArray("91x8x4x5x2x2x0x").repeated(10);
        EmulatedProcessor::Faults stuck;
        stuck.proofStuck = true;
        QTest::newRow("proof stuck") << stuck << QByteArrayLiteral("3x5x2x2x0x") << QStringList{"proof", "on"}
                                     << "COM 1: the processor did not report proof mode on."
                                     << "90x" + QByteArray("92x").repeated(5);
        // The processor's proof state is not known, and the switch can only ask for the other one than it believes.
        QTest::newRow("proof off, from a proof digit out of range")
            << EmulatedProcessor::Faults{} << QByteArrayLiteral("3x5x2x2x5x") << QStringList{"proof", "off"}
            << "COM 1: the processor did not report proof mode off." << QByteArrayLiteral("90x");
    }

    void notDone()
    {
        QFETCH(EmulatedProcessor::Faults, faults);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(QByteArray, line);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        far.processor.setStatus(status);
        far.processor.faults = faults;

        const Result r = runHere(arguments);

        QCOMPARE(r.err, "sonarelle-ctl: " + message + u'\n');
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QTRY_COMPARE(far.closings, 1);
        QCOMPARE(far.received, line);
    }

    // check: OK, WARNING when proof mode is on, CRITICAL when the processor cannot be read or differs from
    // --expect, UNKNOWN when the settings cannot be had; one line with the perfdata.
    void check_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("line");

        const QString perf = QStringLiteral(" | peak_processing=%1;;;1;8 program_density=6;;;1;8 high_eq_db=0;;;-6;6 "
                                            "low_eq_db=%2;;;-6;6 proof=%3;;;0;1 time=Ts;;;0");
        QTest::newRow("OK") << QByteArrayLiteral("3x5x2x2x0x") << false << QStringList{} << 0
                            << "SONARELLE OK - COM 1 (direct cable): " + Values + perf.arg(4).arg(0).arg(0);
        QTest::newRow("OK, as expected")
            << QByteArrayLiteral("3x5x2x0x0x") << false << QStringList{"--expect", "peak=4,density=6,high=0,low=-6"}
            << 0
            << "SONARELLE OK - COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -6 dB, "
               "proof mode off"
                   + perf.arg(4).arg(-6).arg(0);
        QTest::newRow("WARNING: proof mode on")
            << QByteArrayLiteral("3x5x2x2x1x") << false << QStringList{} << 1
            << "SONARELLE WARNING - COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ 0 "
               "dB, proof mode on"
                   + perf.arg(4).arg(0).arg(1);
        QTest::newRow("CRITICAL: not as expected")
            << QByteArrayLiteral("7x5x2x2x0x") << false << QStringList{"--expect", "peak=4,density=6,low=-6"} << 2
            << "SONARELLE CRITICAL - COM 1 (direct cable): Peak Processing 8, expected 4; Low EQ 0 dB, expected -6 dB"
                   + perf.arg(8).arg(0).arg(0);
        QTest::newRow("CRITICAL: not as expected, and proof mode on")
            << QByteArrayLiteral("3x5x2x2x1x") << false << QStringList{"--expect", "low=+3"} << 2
            << "SONARELLE CRITICAL - COM 1 (direct cable): Low EQ 0 dB, expected +3 dB" + perf.arg(4).arg(0).arg(1);
        QTest::newRow("CRITICAL: no answer")
            << QByteArrayLiteral("3x5x2x2x0x") << true << QStringList{} << 2
            << "SONARELLE CRITICAL - COM 1: the processor did not answer. | time=Ts;;;0";
        QTest::newRow("CRITICAL: the port will not open")
            << QByteArray() << false << QStringList{"--port", QString::number(MissingPort)} << 2
            << "SONARELLE CRITICAL - "
                   + LinkTexts::openFailure(QStringLiteral("COM 5"), MissingDevice,
                                            QStringLiteral("No such file or directory"))
                   + " | time=Ts;;;0";
        QTest::newRow("UNKNOWN: no settings file")
            << QByteArray() << false << QStringList{"--settings", "/nonexistent/settings.dat"} << 3
            << "SONARELLE UNKNOWN - The settings file /nonexistent/settings.dat cannot be read: No such file or "
               "directory.";
    }

    void check()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, silent);
        QFETCH(QStringList, arguments);
        QFETCH(int, exit);
        QFETCH(QString, line);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        if (!status.isEmpty())
            far.processor.setStatus(status);
        far.processor.faults.silent = silent;

        const Result r = runHere(QStringList{"check"} + arguments);

        QCOMPARE(timeless(r.out), line + u'\n');
        QCOMPARE(r.status, exit);
    }

    // The connection comes from the settings file named, as the window saved it, and --direct, --modem, --port
    // and --phone stand over it.
    void connectionFromTheSettingsFile_data()
    {
        QTest::addColumn<Settings_Record>("record");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("where");

        // The number as the record keeps it, blank-padded to its width; the window dials it so too.
        const QByteArray dialed =
            "ATM0\rats37=6\rate0\rat%c0\rATDP" + QByteArray("5550000").leftJustified(24) + "\r90x+++ATH\rATZ\r";
        QTest::newRow("direct cable on the file's port") << directRecord("COM 2") << QStringList{} << Kind::Processor
                                                         << 2 << QByteArrayLiteral("90x") << "COM 2 (direct cable)";
        QTest::newRow("--port over the file's port")
            << directRecord("COM 7") << QStringList{"--port", "2"} << Kind::Processor << 2 << QByteArrayLiteral("90x")
            << "COM 2 (direct cable)";
        QTest::newRow("--port where the file names none")
            << directRecord("none") << QStringList{"--port", "2"} << Kind::Processor << 2 << QByteArrayLiteral("90x")
            << "COM 2 (direct cable)";
        QTest::newRow("the file's modem, port, number and dialing")
            << modemRecord("COM 4", "5550000") << QStringList{} << Kind::Modem << 4 << dialed << "COM 4 (modem)";
        QTest::newRow("--phone over the file's number")
            << modemRecord("COM 4", "5550000") << QStringList{"--phone", "5551234"} << Kind::Modem << 4
            << QByteArrayLiteral("ATM0\rats37=6\rate0\rat%c0\rATDP5551234\r90x+++ATH\rATZ\r") << "COM 4 (modem)";
        QTest::newRow("--direct over the file's modem")
            << modemRecord("COM 4", "5550000") << QStringList{"--direct"} << Kind::Processor << 2
            << QByteArrayLiteral("90x") << "COM 2 (direct cable)";
        Settings_Record directWithModem = modemRecord("COM 7", "5550000");
        directWithModem.Use_Modem = 0;
        directWithModem.Direct_Cable = -1;
        QTest::newRow("--modem and --port over the file's direct cable")
            << directWithModem << QStringList{"--modem", "--port", "4"} << Kind::Modem << 4 << dialed
            << "COM 4 (modem)";
    }

    void connectionFromTheSettingsFile()
    {
        QFETCH(Settings_Record, record);
        QFETCH(QStringList, arguments);
        QFETCH(Kind, kind);
        QFETCH(int, port);
        QFETCH(QByteArray, line);
        QFETCH(QString, where);
        const QString file = scratch.filePath(QStringLiteral("settings.dat"));
        const QByteArray bytes = DiskFileDefinition::encode(record);
        QCOMPARE(bytes.size(), Settings_Record::Size);
        QVERIFY(writeFile(file, bytes));
        FarEnd far(kind, port, DataFolder::path(), Rate);
        QVERIFY2(far.started, qPrintable(far.emulator.error()));

        const Result r = runHere(QStringList{"status", "--settings", file} + arguments);

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(far.closings, 1);
        QCOMPARE(far.received, line);
        QCOMPARE(r.out, where + ": " + Values + u'\n');
    }

    // A settings file that cannot be read or names no port: exit 2 for status (UNKNOWN, 3, for check), and the
    // program neither opens a port nor sends anything.
    void settingsFileRefused_data()
    {
        QTest::addColumn<QByteArray>("content"); // a null one: no file
        QTest::addColumn<bool>("own");           // the program's own settings file, not one named
        QTest::addColumn<QString>("message");    // %1: the file

        const QString noRecord = QStringLiteral("The settings file %1 is no settings record (101 bytes, as the window "
                                                "saves it).");
        const QByteArray record = DiskFileDefinition::encode(Settings_Record::defaults());
        Settings_Record outOfRange = Settings_Record::defaults();
        outOfRange.Outside_Flag = 7;
        Settings_Record noModemPort = modemRecord("COM", "5551234");

        QTest::newRow("no such file") << QByteArray() << false
                                      << "The settings file %1 cannot be read: No such file or directory.";
        QTest::newRow("too short") << record.left(100) << false << noRecord;
        QTest::newRow("a check box out of range") << DiskFileDefinition::encode(outOfRange) << false << noRecord;
        QTest::newRow("the program's own, damaged") << record.left(10) << true << noRecord;
        QTest::newRow("no direct cable port")
            << DiskFileDefinition::encode(directRecord("none")) << false
            << "The settings name no COM port for the direct cable (\"none\"); give one with --port.";
        QTest::newRow("no modem port") << DiskFileDefinition::encode(
            noModemPort) << true << "The settings name no COM port for the modem (\"COM\"); give one with --port.";
    }

    void settingsFileRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, own);
        QFETCH(QString, message);
        for (const QString &command : {QStringLiteral("status"), QStringLiteral("check")}) {
            RealRun run(Kind::Processor);
            QVERIFY(run.line.started);
            const QString file = own ? QDir(folderOf(run.home)).filePath(QStringLiteral("Vexa_Data.dat"))
                                     : run.home.filePath(QStringLiteral("settings.dat"));
            if (!content.isNull())
                QVERIFY(writeFile(file, content));
            QStringList arguments{command};
            if (!own)
                arguments << QStringLiteral("--settings") << file;

            Openings openings(run.line.emulator.device());
            run.start(arguments);
            QVERIFY2(run.program.finish(10000), qPrintable(run.program.process.errorString()));

            const QString why = message.contains(u"%1") ? message.arg(file) : message;
            if (command == u"check") {
                QCOMPARE(run.program.result.out, "SONARELLE UNKNOWN - " + why + u'\n');
                QCOMPARE(run.program.result.status, 3);
            } else {
                QCOMPARE(run.program.result.err, "sonarelle-ctl: " + why + u'\n');
                QCOMPARE(run.program.result.out, QString());
                QCOMPARE(run.program.result.status, 2);
            }
            QCOMPARE(openings.count(), 0);
            QCOMPARE(run.line.received, QByteArray());
        }
    }

    // The line cannot be had: the port's message on the error stream, exit 3, nothing on the standard output.
    void portNotOpened_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("no such device") << "missing";
        QTest::newRow("in use by another program") << "held";
        QTest::newRow("device server refusing") << "refused";
    }

    void portNotOpened()
    {
        QFETCH(QString, why);
        RealRun run(Kind::Processor);
        QVERIFY(run.line.started);
        QSerialPort holder(run.line.emulator.device());
        QString message;
        QStringList arguments{QStringLiteral("status")};
        if (why == u"missing") {
            QVERIFY(Ser2NetFixture::link(folderOf(run.home), 2, MissingDevice));
            arguments << QStringLiteral("--port") << QStringLiteral("2");
            message = LinkTexts::openFailure(QStringLiteral("COM 2"), MissingDevice,
                                             QStringLiteral("No such file or directory"));
        } else if (why == u"held") {
            QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
            message = LinkTexts::openFailure(QStringLiteral("COM 1"), run.line.emulator.device(), LinkTexts::InUse);
        } else {
            const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(Ser2NetFixture::freePort());
            QVERIFY(Ser2NetFixture::link(folderOf(run.home), 2, address));
            arguments << QStringLiteral("--port") << QStringLiteral("2");
            message = LinkTexts::openFailure(QStringLiteral("COM 2"), address, LinkTexts::Refused);
        }

        run.start(arguments);
        QVERIFY2(run.program.finish(15000), qPrintable(run.program.process.errorString()));

        QCOMPARE(run.program.result.err, "sonarelle-ctl: " + message + u'\n');
        QCOMPARE(run.program.result.status, 3);
        QCOMPARE(run.program.result.out, QString());
        QCOMPARE(run.line.received, QByteArray());
    }

    // Through the strict modem: the set-up, the dial, the read through the call and the hang-up; a dial that
    // fails, and a call that drops during the read, leave the line not had (exit 3) with what happened said.
    void throughTheModem_data()
    {
        QTest::addColumn<Dial>("dial");
        QTest::addColumn<int>("dropAfterMs"); // after CONNECT, on the modem's clock
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message"); // empty: none; "lost": the call's loss
        QTest::addColumn<QByteArray>("line");

        const QByteArray dial = ModemSetUp + "ATDT5551234\r";
        QTest::newRow("CONNECT") << Dial::Connect << 0 << 0 << QString() << dial + "90x+++ATH\rATZ\r";
        QTest::newRow("BUSY") << Dial::Busy << 0 << 3 << "COM 3: the modem said BUSY." << dial;
        QTest::newRow("NO DIALTONE") << Dial::NoDialtone << 0 << 3 << "COM 3: the modem said NO DIALTONE." << dial;
        QTest::newRow("NO CARRIER") << Dial::NoCarrier << 0 << 3 << "COM 3: the modem said NO CARRIER." << dial;
        QTest::newRow("call dropped during the read") << Dial::Connect << 1000 << 3 << "lost" << dial;
    }

    void throughTheModem()
    {
        QFETCH(Dial, dial);
        QFETCH(int, dropAfterMs);
        QFETCH(int, exit);
        QFETCH(QString, message);
        QFETCH(QByteArray, line);
        EmulatedModem::Options options = FarEnd::modemOptions(dial);
        options.dropAfterMs = dropAfterMs;
        FarEnd far(Kind::Modem, 3, DataFolder::path(), Rate, options);
        QVERIFY(far.started);
        if (message == u"lost")
            message = LinkTexts::lineLost(LinkTexts::lineLostReason(QStringLiteral("COM 3"), far.emulator.device(),
                                                                    LinkTexts::NoCarrierSaid))
                          .trimmed();

        const Result r = runHere({QStringLiteral("status"), QStringLiteral("--modem"), QStringLiteral("--phone"),
                                  QStringLiteral("5551234")});

        QCOMPARE(r.err, message.isEmpty() ? QString() : "sonarelle-ctl: " + message + u'\n');
        QCOMPARE(r.status, exit);
        QCOMPARE(r.out, exit == 0 ? "COM 3 (modem): " + Values + u'\n' : QString());
        QTRY_COMPARE(far.closings, 1);
        QCOMPARE(far.received, line);
        if (exit == 0)
            QVERIFY2(far.sent.endsWith(HungUp), qPrintable(Transcript::escaped(far.sent)));
        QVERIFY(!far.callUpAtClose);
    }

    // The built program at its own pace: a status read, with no display, and no GUI or widget library among
    // those it has loaded (read while it waited for the reply).
    void realPaceStatusWithoutDisplay()
    {
        QVERIFY2(statusRun->program.finish(30000), qPrintable(statusRun->program.process.errorString()));
        const Result &r = statusRun->program.result;
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB, "
                        "proof mode off\n");
        QTRY_COMPARE(statusRun->line.closings, 1);
        QCOMPARE(statusRun->line.received, QByteArrayLiteral("90x"));
        const QStringList libraries = qtLibraries(statusRunMaps);
        QVERIFY2(libraries.contains("libQt6Core"), qPrintable(libraries.join(u' ')));
        QVERIFY2(!libraries.contains("libQt6Gui") && !libraries.contains("libQt6Widgets"),
                 qPrintable(libraries.join(u' ')));
    }

    // The built program's set at its own pace: the status read, one settings message, the confirmation.
    void realPaceSet()
    {
        QVERIFY2(setRun->program.finish(30000), qPrintable(setRun->program.process.errorString()));
        const Result &r = setRun->program.result;
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QTRY_COMPARE(setRun->line.closings, 1);
        QCOMPARE(setRun->line.received, QByteArrayLiteral("90x91x8x4x5x2x1x0x777x"));
        QCOMPARE(setRun->line.processor.status(), QByteArrayLiteral("4x5x2x1x0x"));
        QCOMPARE(r.out, "COM 1 (direct cable): Peak Processing 5, Program Density 6, High EQ 0 dB, Low EQ -3 dB, "
                        "proof mode off\n");
    }

    // SIGINT while the program waits for the processor's reply: the port closed, nothing more sent (no second
    // request to the silent processor), exit 130.
    void interruptedDuringADirectRead()
    {
        QVERIFY2(readInterrupted->program.finish(30000), qPrintable(readInterrupted->program.process.errorString()));
        QVERIFY(readInterrupted->signalled);
        QCOMPARE(readInterrupted->program.result.status, 128 + SIGINT);
        QCOMPARE(readInterrupted->program.result.out, QString());
        QTRY_COMPARE(readInterrupted->line.closings, 1);
        QCOMPARE(readInterrupted->line.received, QByteArrayLiteral("90x"));
    }

    // SIGINT during the dial: a character that makes the modem give up the call (it says NO CARRIER), then the
    // port closed; exit 130.
    void interruptedDuringTheDial()
    {
        QVERIFY2(dialInterrupted->program.finish(60000), qPrintable(dialInterrupted->program.process.errorString()));
        QVERIFY(dialInterrupted->signalled);
        QCOMPARE(dialInterrupted->program.result.status, 128 + SIGINT);
        QCOMPARE(dialInterrupted->program.result.out, QString());
        QTRY_COMPARE(dialInterrupted->line.closings, 1);
        QCOMPARE(dialInterrupted->line.received, ModemSetUp + "ATDT5551234\r\r");
        QVERIFY2(dialInterrupted->line.sent.endsWith("\r\nNO CARRIER\r\n"),
                 qPrintable(Transcript::escaped(dialInterrupted->line.sent)));
        QVERIFY(!dialInterrupted->line.callUpAtClose);
    }

    // SIGTERM during the read through a call that is up: the call hung up as a disconnect does ("+++" after its
    // silence, "ATH", "ATZ"), then the port closed; exit 143.
    void terminatedDuringTheReadOfACall()
    {
        QVERIFY2(callTerminated->program.finish(60000), qPrintable(callTerminated->program.process.errorString()));
        QVERIFY(callTerminated->signalled);
        QCOMPARE(callTerminated->program.result.status, 128 + SIGTERM);
        QCOMPARE(callTerminated->program.result.out, QString());
        QTRY_COMPARE(callTerminated->line.closings, 1);
        QCOMPARE(callTerminated->line.received, ModemSetUp + "ATDT5551234\r90x+++ATH\rATZ\r");
        QVERIFY2(callTerminated->line.sent.endsWith(HungUp),
                 qPrintable(Transcript::escaped(callTerminated->line.sent)));
        QVERIFY(!callTerminated->line.callUpAtClose);
    }

    // Through ser2net, reached as a COM port linked to its address. In RFC 2217 mode ser2net starts the line at
    // 9600 7E1, so the read passes only if the program's line settings reached the device. Last, once the runs
    // at the real pace are over: the opening of an RFC 2217 port and the fixture's start and stop of ser2net may
    // hold this process's event loop, on which those runs' far ends live, for up to two seconds.
    void throughSer2net_data()
    {
        QTest::addColumn<Ser2NetFixture::Mode>("mode");
        QTest::newRow("RFC 2217") << Ser2NetFixture::Mode::Rfc2217;
        QTest::newRow("raw TCP") << Ser2NetFixture::Mode::Raw;
    }

    void throughSer2net()
    {
        QFETCH(Ser2NetFixture::Mode, mode);
        FarEnd far(Kind::Processor, 1, DataFolder::path(), Rate);
        QVERIFY(far.started);
        far.processor.setStatus("6x1x4x0x0x");
        Ser2NetFixture server(far.emulator.device(), mode,
                              mode == Ser2NetFixture::Mode::Rfc2217 ? QStringLiteral("9600e71")
                                                                    : QStringLiteral("2400n81"));
        QVERIFY2(server.started, server.process.readAll().constData());
        QVERIFY(Ser2NetFixture::link(DataFolder::path(), NetworkPort, server.address()));

        const Result r = runHere({QStringLiteral("status"), QStringLiteral("--port"), QString::number(NetworkPort)});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(far.received, QByteArrayLiteral("90x"));
        QCOMPARE(r.out, "COM 6 (direct cable): Peak Processing 7, Program Density 2, High EQ +6 dB, Low EQ -6 dB, "
                        "proof mode off\n");
        QVERIFY(QFile::remove(QDir(DataFolder::path()).filePath(QStringLiteral("com6"))));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_Ctl)
#include "tst_Ctl.moc"
