// sonarelle-ctl's arguments: what each good one asks for, and each refused one with its reason and status, from
// the parse and from the built program, which then opens no port and sends nothing.
#include "CoreTestMain.h"
#include "CtlFixture.h"

#include "app/Version.h"
#include "common/DataFolder.h"
#include "ctl/Request.h"

using namespace CtlFixture;

namespace {

// Gives " NAME=value" with a leading space when the setting is present and nothing when it is
// absent, so a setting that was not asked for leaves no trace in the summary.
QString optional(const char *name, const std::optional<qint16> &v)
{
    return v ? QStringLiteral(" %1=%2").arg(QLatin1String(name)).arg(*v) : QString();
}

// The order here is fixed at PP, PD, HQ, LQ, whatever order the options were given in. So a row
// giving --low before --peak still expects PP first.
QString settings(const Ctl::Settings &s)
{
    return optional("PP", s.PP) + optional("PD", s.PD) + optional("HQ", s.HQ) + optional("LQ", s.LQ);
}

// A request in one line, the settings in the processor's units: "set port=3 modem PP=7".
QString summary(const Ctl::Request &r)
{
    // Indexed by int(r.command), so these names must follow the order of Ctl::Command's
    // enumerators. An enumerator past the tenth would index beyond this table, so a command added
    // there needs its name here, in the same place.
    static const char *const Names[] = {"status",      "set",         "proof",         "check",         "preset list",
                                        "preset save", "preset show", "preset delete", "preset recall", "history"};
    QString s = QLatin1String(Names[int(r.command)]);
    // Only proof shows on or off; for any other command proofOn is not printed, whatever its
    // value.
    if (r.command == Ctl::Command::Proof)
        s += r.proofOn ? QStringLiteral(" on") : QStringLiteral(" off");
    if (!r.settingsFile.isEmpty())
        s += QStringLiteral(" settings=") + r.settingsFile;
    // Fields are appended in this fixed order, not in the order of the arguments. The row giving
    // --settings, --modem, --port and --phone therefore expects "settings=… port=9 modem phone=…".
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
    // Values to set come right after the flags, and expected values only after the word expect.
    // This keeps "set PP=7" and "check expect PP=3" apart.
    s += settings(r.set);
    // Without this test, a check with nothing expected would end in a bare " expect", since
    // settings() then adds nothing after it.
    if (r.expect.any())
        s += QStringLiteral(" expect") + settings(r.expect);
    if (!r.preset.isEmpty())
        s += QStringLiteral(" preset=") + r.preset;
    if (r.replace)
        s += QStringLiteral(" replace");
    if (r.replaceDamaged)
        s += QStringLiteral(" replace-damaged");
    // Printed in UTC so that a time given with any offset compares as one instant. For example,
    // 22:00 at +01:00 prints as 21:00:00Z.
    if (r.since.isValid())
        s += QStringLiteral(" since=") + r.since.toUTC().toString(Qt::ISODate);
    return s;
}

} // namespace

// Tests the argument parse on its own. For refusals and help, it also runs the built program and
// checks what it prints, its exit status, and that it touches no port.
class tst_CtlRequest : public QObject
{
    Q_OBJECT

    // Where a refused run could go: the processor on COM 1, the modem on COM 3, as the settings file's defaults.
    std::unique_ptr<FarEnd> direct;
    std::unique_ptr<FarEnd> modem;

private slots:
    // The two far ends live for the whole test case, so refused() can watch both devices on every
    // row. A failed start reports the emulator's own error.
    void initTestCase()
    {
        direct = std::make_unique<FarEnd>(FarEnd::Kind::Processor, 1, DataFolder::path(), 1);
        modem = std::make_unique<FarEnd>(FarEnd::Kind::Modem, 3, DataFolder::path(), 1);
        QVERIFY2(direct->started, qPrintable(direct->emulator.error()));
        QVERIFY2(modem->started, qPrintable(modem->emulator.error()));
    }

    // Expected settings are in the processor's units. A level 1 to 8 is stored one lower (peak 8
    // gives PP=7, peak 1 gives PP=0). An EQ of -6, -3, 0, +3 or +6 dB becomes 0 to 4 (-3 gives 1,
    // 0 gives 2, +6 gives 4).
    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request");

        QTest::newRow("status") << QStringList{"status"} << "status";
        QTest::newRow("status, JSON, quiet") << QStringList{"--json", "status", "--quiet"} << "status json quiet";
        // A long option written with one dash is accepted the same as with two.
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
        // A "-3" after --high is taken as its value, not as another option.
        QTest::newRow("set: negative dB as two words")
            << QStringList{"set", "--high", "-3", "--low", "-6"} << "set HQ=1 LQ=0";
        QTest::newRow("set: dB with a sign, and after =")
            << QStringList{"set", "--high=+6", "--low=0"} << "set HQ=4 LQ=2";
        // When an option is repeated, the last one wins: peak 5 is stored as 4 and the earlier 2
        // is dropped.
        QTest::newRow("set: the last of a repeated option")
            << QStringList{"set", "--peak", "2", "--peak", "5"} << "set PP=4";
        QTest::newRow("proof on") << QStringList{"proof", "on"} << "proof on";
        QTest::newRow("proof off") << QStringList{"proof", "off"} << "proof off";
        QTest::newRow("check") << QStringList{"check"} << "check";
        QTest::newRow("check: all four expected")
            << QStringList{"check", "--expect", "peak=4,density=6,high=0,low=-3"} << "check expect PP=3 PD=5 HQ=2 LQ=1";
        // Blanks around names and values are trimmed and the empty item after the comma is
        // skipped; +3 dB is stored as 3.
        QTest::newRow("check: one expected, blanks and empty items allowed")
            << QStringList{"check", "--expect", " high = +3 ,"} << "check expect HQ=3";
        QTest::newRow("check: a preset expected")
            << QStringList{"check", "--expect-preset", " Night"} << "check preset=Night";
        QTest::newRow("preset list") << QStringList{"preset", "list"} << "preset list";
        QTest::newRow("preset list, JSON") << QStringList{"preset", "list", "--json"} << "preset list json";
        QTest::newRow("preset save, the name trimmed")
            << QStringList{"preset", "save", " Night "} << "preset save preset=Night";
        QTest::newRow("preset save over one")
            << QStringList{"preset", "save", "Night", "--replace", "--replace-damaged"}
            << "preset save preset=Night replace replace-damaged";
        // The name keeps its inner space. Port is printed before preset because of summary's fixed
        // order, not because of the argument order.
        QTest::newRow("preset recall, a name with spaces, on COM 2")
            << QStringList{"preset", "recall", "Drive time", "--port", "2"} << "preset recall port=2 preset=Drive time";
        QTest::newRow("preset show") << QStringList{"preset", "show", "night"} << "preset show preset=night";
        QTest::newRow("preset delete") << QStringList{"preset", "delete", "Night"} << "preset delete preset=Night";
        QTest::newRow("history") << QStringList{"history"} << "history";
        // The offset is applied before comparing: 22:00 at +01:00 is 21:00 UTC.
        QTest::newRow("history since a time with its offset")
            << QStringList{"history", "--json", "--since", "2026-12-13T22:00+01:00"}
            << "history json since=2026-12-13T21:00:00Z";
    }

    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        // The program's name goes first, as in the process's own argument list. When no request
        // comes back, the refusal text is shown as the failure message.
        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY2(parsed.request, qPrintable(parsed.text));
        QCOMPARE(summary(*parsed.request), request);
    }

    // Each refusal says why, exits 2, and the program opens nothing; a check says it as UNKNOWN on its one line
    // and exits 3.
    void refused_data()
    {
        // Each message is compared whole, first against the parse and then against what the built
        // program prints.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no command") << QStringList{}
                                    << "Name a command: status, set, proof on|off, check, preset, history or trust.";
        QTest::newRow("unknown command") << QStringList{"reboot"} << "There is no command \"reboot\".";
        QTest::newRow("unknown option") << QStringList{"status", "--speed", "9600"} << "Unknown option 'speed'.";
        QTest::newRow("a word too many") << QStringList{"status", "now"} << "status takes no further words.";
        QTest::newRow("proof maybe") << QStringList{"proof", "maybe"} << "proof takes on or off.";
        QTest::newRow("proof alone") << QStringList{"proof"} << "proof takes on or off.";
        QTest::newRow("proof on and more") << QStringList{"proof", "on", "now"} << "proof takes on or off.";
        QTest::newRow("set without a setting")
            << QStringList{"set"} << "set takes at least one of --peak, --density, --high, --low.";
        // Zero, nine and a non-number all get the same message, which quotes the word exactly as
        // given.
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
        // One bad setting refuses the whole request, even beside a good one.
        QTest::newRow("a good setting beside a bad one")
            << QStringList{"set", "--peak", "4", "--low", "+4"} << "--low takes -6, -3, 0, +3 or +6 (dB), not \"+4\".";
        QTest::newRow("a setting with status")
            << QStringList{"status", "--peak", "4"} << "--peak, --density, --high and --low go with set.";
        // A port is one digit from 1 to 9; the name "COM1" is not taken as port 1.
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
        const QString presetWords = "preset takes list, show NAME, save NAME, recall NAME or delete NAME.";
        QTest::newRow("preset alone") << QStringList{"preset"} << presetWords;
        QTest::newRow("preset rename") << QStringList{"preset", "rename", "Night", "Late"} << presetWords;
        QTest::newRow("preset recall without a name")
            << QStringList{"preset", "recall"} << "preset recall takes one name (quote a name with spaces).";
        QTest::newRow("preset save, a name in two words") << QStringList{"preset", "save", "Drive", "time"}
                                                          << "preset save takes one name (quote a name with spaces).";
        // Forty-one characters is one more than the 40 allowed. The message quotes the name and
        // gives its length.
        QTest::newRow("preset save, a name too long")
            << QStringList{"preset", "save", QString(41, u'x')}
            << "A preset's name is at most 40 characters; \"" + QString(41, u'x') + "\" has 41.";
        QTest::newRow("preset save, a blank name") << QStringList{"preset", "save", "  "} << "A preset needs a name.";
        // U+202E, a right-to-left override, is refused. The message names its code point rather
        // than showing it.
        QTest::newRow("preset save, a right-to-left override")
            << QStringList{"preset", "save", QString::fromUtf8("Late\u202Enight")}
            << "A preset's name cannot hold control, formatting, private or unassigned characters such as tabs and "
               "line breaks; it has U+202E.";
        QTest::newRow("preset show, a blank name")
            << QStringList{"preset", "show", " "} << "preset show takes a preset's name.";
        QTest::newRow("preset list and more")
            << QStringList{"preset", "list", "all"} << "preset list takes no further words.";
        QTest::newRow("history and more") << QStringList{"history", "now"} << "history takes no further words.";
        QTest::newRow("--expect-preset with status")
            << QStringList{"status", "--expect-preset", "Night"} << "--expect-preset goes with check.";
        QTest::newRow("--expect with --expect-preset")
            << QStringList{"check", "--expect-preset", "Night", "--expect", "peak=4"}
            << "Choose --expect or --expect-preset, not both.";
        QTest::newRow("--replace with recall")
            << QStringList{"preset", "recall", "Night", "--replace"} << "--replace goes with preset save.";
        QTest::newRow("--replace-damaged with delete") << QStringList{"preset", "delete", "Night", "--replace-damaged"}
                                                       << "--replace-damaged goes with preset save.";
        QTest::newRow("--since with status") << QStringList{"status", "--since", "2d"} << "--since goes with history.";
        // A word that is neither a date nor a number with a unit is refused, with the accepted
        // forms listed.
        QTest::newRow("--since, no time")
            << QStringList{"history", "--since", "yesterday"}
            << "--since takes a date, a date and time (2026-12-13T22:00) or a time ago (12h, 2d, 30m; at most 100 "
               "years), not \"yesterday\".";
        // Too many to count is refused, not taken as now.
        QTest::newRow("--since, more days than a number holds")
            << QStringList{"history", "--since", "99999999999999999999d"}
            << "--since takes a date, a date and time (2026-12-13T22:00) or a time ago (12h, 2d, 30m; at most 100 "
               "years), not \"99999999999999999999d\".";
        QTest::newRow("--prometheus with preset list") << QStringList{"preset", "list", "--prometheus", "/tmp/x.prom"}
                                                       << "--prometheus goes with a command that reads the processor.";
        QTest::newRow("--fingerprint with status")
            << QStringList{"status", "--fingerprint", QString(64, u'a')} << "--fingerprint goes with trust.";
        // 62 hex digits make 31 bytes, one short of the 32 a SHA-256 fingerprint has.
        QTest::newRow("trust: a fingerprint a byte short")
            << QStringList{"trust", "--fingerprint", QString(62, u'a')}
            << "--fingerprint takes a SHA-256 fingerprint (32 bytes in hex), not \"" + QString(62, u'a') + "\".";
        // Only --port, --settings and --fingerprint may go with trust, so --modem is refused.
        QTest::newRow("trust through the modem")
            << QStringList{"trust", "--modem"}
            << "trust takes --port (or the settings' port), --settings and --fingerprint.";
    }

    // history's --since: a date from its local midnight, a date and time (local unless it gives its offset), or a
    // time ago.
    void since_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("from"); // invalid: refused

        // This fixed "now" is the same one since() passes to Ctl::since, so times ago can be
        // checked exactly. For example, 30m from 07:30 gives 07:00 the same day.
        const QDateTime now(QDate(2026, 12, 13), QTime(7, 30));
        QTest::newRow("a date") << "2026-12-12" << QDateTime(QDate(2026, 12, 12), QTime(0, 0));
        QTest::newRow("a local time") << "2026-12-12T22:00" << QDateTime(QDate(2026, 12, 12), QTime(22, 0));
        // 22:00 at -05:00 is 03:00 UTC on the next day, so the date moves forward.
        QTest::newRow("a time with its offset")
            << "2026-12-12T22:00:00-05:00" << QDateTime(QDate(2026, 12, 13), QTime(3, 0), Qt::UTC);
        QTest::newRow("30 minutes ago") << "30m" << now.addSecs(-30 * 60);
        QTest::newRow("12 hours ago") << " 12h" << now.addSecs(-12 * 3600);
        QTest::newRow("2 days ago") << "2d" << now.addDays(-2);
        QTest::newRow("a unit not known") << "2w" << QDateTime();
        // 36500 days is accepted, while 36700 below is refused.
        QTest::newRow("100 years ago") << "36500d" << now.addDays(-36500);
        QTest::newRow("more than 100 years ago") << "36700d" << QDateTime();
        // 36600 days times 1440 is 52,704,000 minutes, so this is one minute more than that.
        QTest::newRow("minutes past 100 years") << "52704001m" << QDateTime();
        // At 86400 seconds a day, this many days in seconds exceeds the 64-bit range of about 9.2
        // × 10^18. It must be refused rather than wrap.
        QTest::newRow("days that overflow in seconds") << "999999999999999d" << QDateTime();
        // Twenty digits do not fit a 64-bit integer at all, so this fails at the number itself.
        QTest::newRow("more days than a number holds") << "99999999999999999999d" << QDateTime();
        // These are digits in Unicode, but only ASCII digits are taken.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢d") << QDateTime();
        QTest::newRow("fullwidth digits") << QString::fromUtf8("１２h") << QDateTime();
        QTest::newRow("a month that is not") << "2026-13-01" << QDateTime();
    }

    void since()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, from);
        // An invalid expected time marks a refusal. Comparing in UTC lets a local expected time
        // match a result that carries an offset.
        const std::optional<QDateTime> got = Ctl::since(text, QDateTime(QDate(2026, 12, 13), QTime(7, 30)));
        QCOMPARE(got.has_value(), from.isValid());
        if (got)
            QCOMPARE(got->toUTC(), from.toUTC());
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        // The parse alone must refuse with exactly this text and the BadRequest exit.
        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.text, message);
        QCOMPARE(parsed.exit, int(Ctl::BadRequest));

        // Counting starts before the program does, so any opening of either device during the run
        // is seen.
        Openings directOpenings(direct->emulator.device());
        Openings modemOpenings(modem->emulator.device());
        Program program(qEnvironmentVariable("XDG_DATA_HOME"));
        program.start(QStringLiteral(SONARELLE_CTL), arguments);
        QVERIFY(program.finish(10000));
        // A refused check reports in the form of a monitoring check: the reason goes on standard
        // output after "SONARELLE UNKNOWN", it exits 3, and nothing goes to standard error.
        if (arguments.value(0) == u"check") {
            QCOMPARE(program.result.out, "SONARELLE UNKNOWN - " + message + u'\n');
            QCOMPARE(program.result.err, QString());
            QCOMPARE(program.result.status, 3);
        } else {
            // Any other refused command prints only to standard error, prefixed with the program's
            // name, and exits with the BadRequest code that the parse gave.
            QCOMPARE(program.result.err, "sonarelle-ctl: " + message + u'\n');
            QCOMPARE(program.result.out, QString());
            QCOMPARE(program.result.status, int(Ctl::BadRequest));
        }
        QCOMPARE(directOpenings.count(), 0);
        QCOMPARE(modemOpenings.count(), 0);
        // Together the two far ends must have received no bytes.
        QCOMPARE(direct->received + modem->received, QByteArray());
    }

    // Help and version go to the standard output and exit 0; the usage names the program as installed.
    void helpAndVersion()
    {
        // Help runs the built program with the test's data folder, and its usage must start with
        // the installed name.
        Program help(qEnvironmentVariable("XDG_DATA_HOME"));
        help.start(QStringLiteral(SONARELLE_CTL), {QStringLiteral("--help")});
        QVERIFY(help.finish(10000));
        QCOMPARE(help.result.status, 0);
        QVERIFY2(help.result.out.startsWith("Usage: sonarelle-ctl [options] command\n"), qPrintable(help.result.out));
        QVERIFY(help.result.out.contains("--expect <settings>"));
        QVERIFY(help.result.out.contains("--expect-preset <name>"));
        QVERIFY(help.result.out.contains("  preset recall NAME "));
        QCOMPARE(help.result.err, QString());

        Program version(qEnvironmentVariable("XDG_DATA_HOME"));
        version.start(QStringLiteral(SONARELLE_CTL), {QStringLiteral("--version")});
        QVERIFY(version.finish(10000));
        QCOMPARE(version.result.status, 0);
        // The version line is the program's name and Version::Number, with nothing more.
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
        // Help comes back as text with exit 0 and toStdout set, never as a request. So there is
        // nothing to run, even after a valid set --peak 3.
        const Ctl::Parsed parsed = Ctl::parse(QStringList{"sonarelle-ctl"} + arguments);
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.exit, 0);
        QVERIFY(parsed.toStdout);
        QVERIFY2(parsed.text.startsWith("Usage: sonarelle-ctl"), qPrintable(parsed.text));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_CtlRequest)
#include "tst_CtlRequest.moc"
