// sonarelle-ctl's arguments: what each good one asks for, and each refused one with its reason and status, from
// the parse and from the built program, which then opens no port and sends nothing.
#include "CoreTestMain.h"
#include "CtlFixture.h"

#include "app/Version.h"
#include "common/DataFolder.h"
#include "ctl/Request.h"

using namespace CtlFixture;

namespace {

QString optional(const char *name, const std::optional<qint16> &v)
{
    return v ? QStringLiteral(" %1=%2").arg(QLatin1String(name)).arg(*v) : QString();
}

QString settings(const Ctl::Settings &s)
{
    return optional("PP", s.PP) + optional("PD", s.PD) + optional("HQ", s.HQ) + optional("LQ", s.LQ);
}

// A request in one line, the settings in the processor's units: "set port=3 modem PP=7".
QString summary(const Ctl::Request &r)
{
    static const char *const Names[] = {"status", "set", "proof", "check"};
    QString s = QLatin1String(Names[int(r.command)]);
    if (r.command == Ctl::Command::Proof)
        s += r.proofOn ? QStringLiteral(" on") : QStringLiteral(" off");
    if (!r.settingsFile.isEmpty())
        s += QStringLiteral(" settings=") + r.settingsFile;
    if (r.port)
        s += QStringLiteral(" port=%1").arg(*r.port);
    if (r.direct)
        s += QStringLiteral(" direct");
    if (r.modem)
        s += QStringLiteral(" modem");
    if (r.phone)
        s += QStringLiteral(" phone=") + *r.phone;
    if (r.json)
        s += QStringLiteral(" json");
    if (r.quiet)
        s += QStringLiteral(" quiet");
    s += settings(r.set);
    if (r.expect.any())
        s += QStringLiteral(" expect") + settings(r.expect);
    return s;
}

} // namespace

class tst_CtlRequest : public QObject
{
    Q_OBJECT

    // Where a refused run could go: the processor on COM 1, the modem on COM 3, as the settings file's defaults.
    std::unique_ptr<FarEnd> direct;
    std::unique_ptr<FarEnd> modem;

private slots:
    void initTestCase()
    {
        direct = std::make_unique<FarEnd>(FarEnd::Kind::Processor, 1, DataFolder::path(), 1);
        modem = std::make_unique<FarEnd>(FarEnd::Kind::Modem, 3, DataFolder::path(), 1);
        QVERIFY2(direct->started, qPrintable(direct->emulator.error()));
        QVERIFY2(modem->started, qPrintable(modem->emulator.error()));
    }

    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request");

        QTest::newRow("status") << QStringList{"status"} << "status";
        QTest::newRow("status, JSON, quiet") << QStringList{"--json", "status", "--quiet"} << "status json quiet";
        QTest::newRow("one dash for a long option") << QStringList{"-json", "status"} << "status json";
        QTest::newRow("the connection overridden")
            << QStringList{"status", "--settings", "/srv/sonarelle.dat", "--modem", "--port",
                           "9",      "--phone",    "9,5551234"}
            << "status settings=/srv/sonarelle.dat port=9 modem phone=9,5551234";
        QTest::newRow("direct cable, COM 1")
            << QStringList{"status", "--direct", "--port", "1"} << "status port=1 direct";
        QTest::newRow("set: peak 8 is the processor's 7") << QStringList{"set", "--peak", "8"} << "set PP=7";
        QTest::newRow("set: peak 1 and density 8")
            << QStringList{"set", "--peak", "1", "--density", "8"} << "set PP=0 PD=7";
        QTest::newRow("set: negative dB as two words")
            << QStringList{"set", "--high", "-3", "--low", "-6"} << "set HQ=1 LQ=0";
        QTest::newRow("set: dB with a sign, and after =")
            << QStringList{"set", "--high=+6", "--low=0"} << "set HQ=4 LQ=2";
        QTest::newRow("set: the last of a repeated option")
            << QStringList{"set", "--peak", "2", "--peak", "5"} << "set PP=4";
        QTest::newRow("proof on") << QStringList{"proof", "on"} << "proof on";
        QTest::newRow("proof off") << QStringList{"proof", "off"} << "proof off";
        QTest::newRow("check") << QStringList{"check"} << "check";
        QTest::newRow("check: all four expected")
            << QStringList{"check", "--expect", "peak=4,density=6,high=0,low=-3"} << "check expect PP=3 PD=5 HQ=2 LQ=1";
        QTest::newRow("check: one expected, blanks and empty items allowed")
            << QStringList{"check", "--expect", " high = +3 ,"} << "check expect HQ=3";
    }

    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY2(parsed.request, qPrintable(parsed.text));
        QCOMPARE(summary(*parsed.request), request);
    }

    // Each refusal says why, exits 2, and the program opens nothing; a check says it as UNKNOWN on its one line
    // and exits 3.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no command") << QStringList{} << "Name a command: status, set, proof on|off, check or trust.";
        QTest::newRow("unknown command") << QStringList{"reboot"} << "There is no command \"reboot\".";
        QTest::newRow("unknown option") << QStringList{"status", "--speed", "9600"} << "Unknown option 'speed'.";
        QTest::newRow("a word too many") << QStringList{"status", "now"} << "status takes no further words.";
        QTest::newRow("proof maybe") << QStringList{"proof", "maybe"} << "proof takes on or off.";
        QTest::newRow("proof alone") << QStringList{"proof"} << "proof takes on or off.";
        QTest::newRow("proof on and more") << QStringList{"proof", "on", "now"} << "proof takes on or off.";
        QTest::newRow("set without a setting")
            << QStringList{"set"} << "set takes at least one of --peak, --density, --high, --low.";
        QTest::newRow("--peak 0") << QStringList{"set", "--peak", "0"} << "--peak takes a level 1 to 8, not \"0\".";
        QTest::newRow("--peak 9") << QStringList{"set", "--peak", "9"} << "--peak takes a level 1 to 8, not \"9\".";
        QTest::newRow("--peak x") << QStringList{"set", "--peak", "x"} << "--peak takes a level 1 to 8, not \"x\".";
        QTest::newRow("--density 4.5") << QStringList{"set", "--density", "4.5"}
                                       << "--density takes a level 1 to 8, not \"4.5\".";
        QTest::newRow("--high 2") << QStringList{"set", "--high", "2"}
                                  << "--high takes -6, -3, 0, +3 or +6 (dB), not \"2\".";
        QTest::newRow("--low -9 as two words")
            << QStringList{"set", "--low", "-9"} << "--low takes -6, -3, 0, +3 or +6 (dB), not \"-9\".";
        QTest::newRow("--high without a value") << QStringList{"set", "--high"} << "Missing value after '--high'.";
        QTest::newRow("a good setting beside a bad one")
            << QStringList{"set", "--peak", "4", "--low", "+4"} << "--low takes -6, -3, 0, +3 or +6 (dB), not \"+4\".";
        QTest::newRow("a setting with status")
            << QStringList{"status", "--peak", "4"} << "--peak, --density, --high and --low go with set.";
        QTest::newRow("--port 10") << QStringList{"status", "--port", "10"} << "--port takes 1 to 9, not \"10\".";
        QTest::newRow("--port 0") << QStringList{"status", "--port", "0"} << "--port takes 1 to 9, not \"0\".";
        QTest::newRow("--port COM1") << QStringList{"status", "--port", "COM1"} << "--port takes 1 to 9, not \"COM1\".";
        QTest::newRow("--direct with --modem")
            << QStringList{"status", "--direct", "--modem"} << "Choose --direct or --modem, not both.";
        QTest::newRow("--expect with status")
            << QStringList{"status", "--expect", "peak=4"} << "--expect goes with check.";
        QTest::newRow("--expect: unknown name") << QStringList{"check", "--expect", "volume=3"}
                                                << "--expect takes peak=N,density=N,high=DB,low=DB, not \"volume=3\".";
        QTest::newRow("--expect: a name without a value")
            << QStringList{"check", "--expect", "peak"}
            << "--expect takes peak=N,density=N,high=DB,low=DB, not \"peak\".";
        QTest::newRow("--expect: level out of range")
            << QStringList{"check", "--expect", "peak=4,density=9"} << "--expect density=9: a level is 1 to 8.";
        QTest::newRow("--expect: EQ not in 3 dB steps")
            << QStringList{"check", "--expect", "low=-4"} << "--expect low=-4: an EQ is -6, -3, 0, +3 or +6 dB.";
        QTest::newRow("--expect: nothing named")
            << QStringList{"check", "--expect", ","} << "--expect names no setting.";
        QTest::newRow("check: a setting")
            << QStringList{"check", "--low", "0"} << "--peak, --density, --high and --low go with set.";
        QTest::newRow("--fingerprint with status")
            << QStringList{"status", "--fingerprint", QString(64, u'a')} << "--fingerprint goes with trust.";
        QTest::newRow("trust: a fingerprint a byte short")
            << QStringList{"trust", "--fingerprint", QString(62, u'a')}
            << "--fingerprint takes a SHA-256 fingerprint (32 bytes in hex), not \"" + QString(62, u'a') + "\".";
        QTest::newRow("trust through the modem")
            << QStringList{"trust", "--modem"}
            << "trust takes --port (or the settings' port), --settings and --fingerprint.";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.text, message);
        QCOMPARE(parsed.exit, int(Ctl::BadRequest));

        Openings directOpenings(direct->emulator.device());
        Openings modemOpenings(modem->emulator.device());
        Program program(qEnvironmentVariable("XDG_DATA_HOME"));
        program.start(QStringLiteral(SONARELLE_CTL), arguments);
        QVERIFY(program.finish(10000));
        if (arguments.value(0) == u"check") {
            QCOMPARE(program.result.out, "SONARELLE UNKNOWN - " + message + u'\n');
            QCOMPARE(program.result.err, QString());
            QCOMPARE(program.result.status, 3);
        } else {
            QCOMPARE(program.result.err, "sonarelle-ctl: " + message + u'\n');
            QCOMPARE(program.result.out, QString());
            QCOMPARE(program.result.status, int(Ctl::BadRequest));
        }
        QCOMPARE(directOpenings.count(), 0);
        QCOMPARE(modemOpenings.count(), 0);
        QCOMPARE(direct->received + modem->received, QByteArray());
    }

    // Help and version go to the standard output and exit 0; the usage names the program as installed.
    void helpAndVersion()
    {
        Program help(qEnvironmentVariable("XDG_DATA_HOME"));
        help.start(QStringLiteral(SONARELLE_CTL), {QStringLiteral("--help")});
        QVERIFY(help.finish(10000));
        QCOMPARE(help.result.status, 0);
        QVERIFY2(help.result.out.startsWith("Usage: sonarelle-ctl [options] command\n"), qPrintable(help.result.out));
        QVERIFY(help.result.out.contains("--expect <settings>"));
        QCOMPARE(help.result.err, QString());

        Program version(qEnvironmentVariable("XDG_DATA_HOME"));
        version.start(QStringLiteral(SONARELLE_CTL), {QStringLiteral("--version")});
        QVERIFY(version.finish(10000));
        QCOMPARE(version.result.status, 0);
        QCOMPARE(version.result.out, "sonarelle-ctl " + QLatin1String(Version::Number) + u'\n');
    }

    // Every way of asking for help is only that: the command beside it is not run.
    void helpNeverRunsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help with check") << QStringList{"check", "--help"};
        QTest::newRow("--help-all with check") << QStringList{"check", "--help-all"};
        QTest::newRow("--help-all with set") << QStringList{"set", "--peak", "3", "--help-all"};
        QTest::newRow("--help-all alone") << QStringList{"--help-all"};
    }

    void helpNeverRunsTheCommand()
    {
        QFETCH(QStringList, arguments);
        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.exit, 0);
        QVERIFY(parsed.toStdout);
        QVERIFY2(parsed.text.startsWith("Usage: sonarelle-ctl"), qPrintable(parsed.text));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_CtlRequest)
#include "tst_CtlRequest.moc"
