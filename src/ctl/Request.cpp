/*
 * Reads the control tool's command line into a Request. parse() first joins --high and --low with
 * a following value, runs QCommandLineParser, answers help and version with their text at once,
 * then takes the command from the positional words and checks each option against the command it
 * belongs to; the checks run in a fixed order and the first that fails gives the reason returned.
 * level() and decibels() turn shown setting values into stored codes, since() turns --since text
 * into a time, and expected() builds the Settings of --expect with the same converters. Settings
 * holds each of the four settings as an optional code, which over() lays on reported values and
 * of() reads by setting.
 */
#include "Request.h"

#include "app/Version.h"
#include "link/Fingerprint.h"
#include "presets/PresetName.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace Ctl {

namespace {

// parse() hands this text to the parser as the description printed with --help; nothing else reads
// it.
const QString Description = QStringLiteral(
    "Reads and changes the settings of a Sonarelle processor from scripts, schedules and monitoring, over the\n"
    "connection of the program's settings file: the same exchanges, at the same pace, as the window.\n"
    "\n"
    "Commands:\n"
    "  status                 read the processor's settings\n"
    "  set                    write the settings named by --peak, --density, --high, --low; the others stay\n"
    "  proof on|off           switch proof mode\n"
    "  check                  a check for Nagios, Icinga and other monitoring: OK, WARNING (proof mode on),\n"
    "                         CRITICAL (unreachable, or not as --expect or --expect-preset says) or UNKNOWN\n"
    "  preset list            the presets, in the order saved\n"
    "  preset show NAME       one preset's settings\n"
    "  preset save NAME       read the processor and keep its settings as a preset\n"
    "  preset recall NAME     write a preset's four settings to the processor at once\n"
    "  preset delete NAME     forget a preset\n"
    "  history                the changes made to the processor, newest first (--since)\n"
    "  trust                  show the certificate the TLS device server of the port presents; with\n"
    "                         --fingerprint, pin it when it has that fingerprint\n"
    "\n"
    "Exit status of status, set, proof, preset and history: 0 done; 1 the processor did not answer or did not\n"
    "confirm; 2 bad arguments, settings file or presets file, or no such preset (nothing opened, nothing sent),\n"
    "or a record of changes that cannot be read (history), or after a run a file that could not be written (the\n"
    "preset of preset save, which read the processor and changed nothing; the --prometheus file); 3 the line\n"
    "could not be had (port error, in use, busy, no dial tone, no carrier, lost); 130 and 143 after\n"
    "SIGINT and SIGTERM. check exits 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. trust exits 0 shown or pinned;\n"
    "1 not pinned (another fingerprint, or a certificate out of its dates); 2 bad arguments, or the port is no\n"
    "TLS address; 3 the server could not be reached or no TLS came about.");

// "peak=4,density=6,high=0,low=-3": the settings to expect.
std::optional<Settings> expected(const QString &text, QString *error)
{
    // All four fields start unset; only the items named fill them.
    Settings s;
    // Empty items are skipped, so a doubled or trailing comma is accepted.
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0).trimmed();
        // Everything after the first '=': "peak=4=5" gives "4=5", which level() refuses.
        const QString value = item.section(u'=', 1).trimmed();
        // An unknown name leaves field null.
        std::optional<qint16> *field = name == u"peak"      ? &s.PP
                                       : name == u"density" ? &s.PD
                                       : name == u"high"    ? &s.HQ
                                       : name == u"low"     ? &s.LQ
                                                            : nullptr;
        // A known name without '=' (just "peak") is refused here like an unknown one.
        if (!field || !item.contains(u'=')) {
            *error = QStringLiteral("--expect takes peak=N,density=N,high=DB,low=DB, not \"%1\".").arg(item);
            return std::nullopt;
        }
        *field = field == &s.PP || field == &s.PD ? level(value) : decibels(value);
        // A value out of range for its kind is refused with that kind's allowed values.
        if (!*field) {
            *error = QStringLiteral("--expect %1=%2: %3.")
                         .arg(name, value,
                              field == &s.PP || field == &s.PD ? QStringLiteral("a level is 1 to 8")
                                                               : QStringLiteral("an EQ is -6, -3, 0, +3 or +6 dB"));
            return std::nullopt;
        }
    }
    // Empty text, or commas alone, names no setting and is refused.
    if (!s.any()) {
        *error = QStringLiteral("--expect names no setting.");
        return std::nullopt;
    }
    return s;
}

} // namespace

// Each setting given replaces the reported one; the rest, and every other field of Values, stay as
// reported. Reported PP 3 with PP set to 5 gives 5.
Session::Values Settings::over(const Session::Values &reported) const
{
    Session::Values v = reported;
    v.PP = PP.value_or(v.PP);
    v.PD = PD.value_or(v.PD);
    v.HQ = HQ.value_or(v.HQ);
    v.LQ = LQ.value_or(v.LQ);
    return v;
}

// Maps a Setting to its field; the return after the switch serves only a value outside the four
// cases.
std::optional<qint16> Settings::of(SettingTexts::Setting s) const
{
    switch (s) {
    case SettingTexts::Setting::Peak: return PP;
    case SettingTexts::Setting::Density: return PD;
    case SettingTexts::Setting::High: return HQ;
    case SettingTexts::Setting::Low: return LQ;
    }
    return std::nullopt;
}

// Tries three forms in turn: a count with unit m, h or d back from now; a bare yyyy-MM-dd date,
// meaning its start of day; then an ISO date and time, milliseconds allowed. "12h" gives now less
// 43200 seconds. Anything else is nullopt.
std::optional<QDateTime> since(const QString &text, const QDateTime &now)
{
    // ASCII digits only (\\d takes any script's), and at most a century back: more is a slip, not an age.
    static const QRegularExpression ago(QStringLiteral("^([0-9]+)([mhd])$"));
    // 100 × 366 × 86400 = 3,162,240,000 seconds.
    constexpr qint64 MostSeconds = qint64(100) * 366 * 86400;
    if (const QRegularExpressionMatch m = ago.match(text.trimmed()); m.hasMatch()) {
        bool ok = false;
        const qint64 n = m.captured(1).toLongLong(&ok);
        // Minutes are 60 seconds, hours 3600, days 86400.
        const qint64 unit = m.captured(2) == u"m" ? 60 : m.captured(2) == u"h" ? 3600 : 86400;
        // Comparing n with MostSeconds / unit means n * unit is only computed within the limit:
        // for days the limit is 36,600, so "36601d" is refused. ok is false for a count too long
        // for qint64.
        if (!ok || n > MostSeconds / unit)
            return std::nullopt;
        return now.addSecs(-n * unit);
    }
    // A date alone; QDate would also take the date out of a date and time.
    if (const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")); day.isValid())
        return day.startOfDay();
    // A date and time; text that fits none of the forms is refused.
    const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// Shown level 1 to 8 becomes stored 0 to 7: "4" gives 3; "0", "9" and non-numbers give nullopt.
std::optional<qint16> level(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > 8)
        return std::nullopt;
    return qint16(n - 1);
}

// Only multiples of 3 from -6 to 6, stored 0 to 4: "-3" gives 1, "6" gives 4, "4" is refused.
std::optional<qint16> decibels(const QString &text)
{
    bool ok = false;
    const int db = text.toInt(&ok);
    if (!ok || db < -6 || db > 6 || db % 3 != 0)
        return std::nullopt;
    return qint16((db + 6) / 3);
}

// Returns one of three outcomes: help or version text with no request and Done; a refusal with no
// request, its reason and BadRequest; or the request with Done.
Parsed parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    // "-port 3" is read as --port 3, not as single-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Kept to test with isSet() once the arguments are parsed.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption settingsFile(
        QStringLiteral("settings"),
        QStringLiteral("Use this settings record (as the window saves it) instead of the "
                       "program's own settings file."),
        QStringLiteral("file"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Use COM n (1 to 9)."), QStringLiteral("n"));
    const QCommandLineOption direct(QStringLiteral("direct"), QStringLiteral("Connect by direct cable."));
    const QCommandLineOption modem(QStringLiteral("modem"), QStringLiteral("Connect through the modem."));
    const QCommandLineOption phone(QStringLiteral("phone"), QStringLiteral("Dial this number."),
                                   QStringLiteral("number"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object instead of text."));
    const QCommandLineOption prometheus(
        QStringLiteral("prometheus"),
        QStringLiteral("Also write the figures for the node exporter's textfile collector to this file."),
        QStringLiteral("file"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print no progress."));
    const QCommandLineOption peak(QStringLiteral("peak"), QStringLiteral("set: Peak Processing, 1 to 8."),
                                  QStringLiteral("level"));
    const QCommandLineOption density(QStringLiteral("density"), QStringLiteral("set: Program Density, 1 to 8."),
                                     QStringLiteral("level"));
    const QCommandLineOption high(QStringLiteral("high"), QStringLiteral("set: High EQ, -6, -3, 0, +3 or +6 dB."),
                                  QStringLiteral("dB"));
    const QCommandLineOption low(QStringLiteral("low"), QStringLiteral("set: Low EQ, -6, -3, 0, +3 or +6 dB."),
                                 QStringLiteral("dB"));
    const QCommandLineOption expect(QStringLiteral("expect"),
                                    QStringLiteral("check: CRITICAL unless the processor reports these settings, "
                                                   "e.g. peak=4,density=6,high=0,low=-3."),
                                    QStringLiteral("settings"));
    const QCommandLineOption fingerprint(
        QStringLiteral("fingerprint"),
        QStringLiteral("trust: pin the server's certificate if its SHA-256 fingerprint is this one (as openssl x509 "
                       "-fingerprint -sha256 prints it; colons and case as you like)."),
        QStringLiteral("SHA256"));
    const QCommandLineOption expectPreset(
        QStringLiteral("expect-preset"),
        QStringLiteral("check: CRITICAL unless the processor reports this preset's settings."), QStringLiteral("name"));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("preset save: replace the preset of that name."));
    const QCommandLineOption replaceDamaged(
        QStringLiteral("replace-damaged"),
        QStringLiteral("preset save: start the presets file again when it cannot be read (it is kept beside "
                       "as presets.json.damaged)."));
    const QCommandLineOption sinceOption(
        QStringLiteral("since"),
        QStringLiteral("history: only changes from this time on: 2026-12-13, 2026-12-13T22:00, 12h, 2d, 30m."),
        QStringLiteral("time"));
    // Every option must be registered before parse() sees the arguments.
    parser.addOptions({settingsFile, port, direct, modem, phone, json, prometheus, quiet, peak, density, high, low,
                       expect, expectPreset, replace, replaceDamaged, sinceOption, fingerprint});
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("status, set, proof on|off, check, preset list|show|save|recall|delete NAME, history or "
                       "trust."),
        QStringLiteral("command"));

    // Every refusal has this shape, so the caller gets no request.
    const auto refuse = [](const QString &why) { return Parsed{std::nullopt, why, false, BadRequest}; };
    // The negative decibels (--high -3) would read as options: they are taken with the option's name.
    QStringList args;
    // "--high -3" becomes "--high=-3"; the joined form passes through as it is, and a --high or
    // --low with nothing after it stays alone for the parser to reject.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if ((a == u"--high" || a == u"--low") && i + 1 < arguments.size())
            args << a + u'=' + arguments[++i];
        else
            args << a;
    }
    // Unknown options and missing values stop here with Qt's own message.
    if (!parser.parse(args))
        return refuse(parser.errorText()); // Qt ends its own sentences
    // --help-all, which addHelpOption() also lists, must not run the command either; the one Qt option it would add
    // (the QML debugger's) has no use here, so it gets the same help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program as it is installed, not by the path it was started with.
        QString text = parser.helpText();
        // Anchored at the start: only the program name after "Usage:" is replaced.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: sonarelle-ctl"));
        return {std::nullopt, text, true, Done};
    }
    // Version takes effect only when help was not asked for.
    if (parser.isSet(version))
        return {std::nullopt, QStringLiteral("sonarelle-ctl %1\n").arg(QLatin1String(Version::Number)), true, Done};

    Request r;
    const QStringList words = parser.positionalArguments();
    // value(0) is empty when no word was given, which ends in the "Name a command" refusal.
    const QString command = words.value(0);
    if (command == u"preset") {
        const QString action = words.value(1);
        struct Action
        {
            const char *word;
            Command command;
        };
        // Each preset action word with the command it selects; "preset" with no second word
        // matches none.
        const Action actions[] = {{"list", Command::PresetList},
                                  {"show", Command::PresetShow},
                                  {"save", Command::PresetSave},
                                  {"recall", Command::PresetRecall},
                                  {"delete", Command::PresetDelete}};
        const Action *found = nullptr;
        for (const Action &a : actions)
            if (action == QLatin1String(a.word))
                found = &a;
        if (!found)
            return refuse(QStringLiteral("preset takes list, show NAME, save NAME, recall NAME or delete NAME."));
        r.command = found->command;
        // list stands alone; the others need exactly one name, so "preset show" and a name split
        // into two words are both refused.
        const qsizetype wanted = r.command == Command::PresetList ? 2 : 3;
        if (words.size() != wanted)
            return refuse(wanted == 2
                              ? QStringLiteral("preset list takes no further words.")
                              : QStringLiteral("preset %1 takes one name (quote a name with spaces).").arg(action));
        // The name is kept trimmed; save checks the word as typed, and the other actions refuse a
        // name of spaces alone.
        r.preset = words.value(2).trimmed();
        if (r.command == Command::PresetSave) {
            if (const QString why = PresetName::problem(words[2]); !why.isEmpty())
                return refuse(why);
        } else if (wanted == 3 && r.preset.isEmpty()) {
            return refuse(QStringLiteral("preset %1 takes a preset's name.").arg(action));
        }
    } else if (command == u"history") {
        r.command = Command::History;
    } else if (command == u"status")
        r.command = Command::Status;
    else if (command == u"set")
        r.command = Command::Set;
    else if (command == u"proof")
        r.command = Command::Proof;
    else if (command == u"check")
        r.command = Command::Check;
    else if (command == u"trust")
        r.command = Command::Trust;
    else
        return refuse(command.isEmpty() ? QStringLiteral(
                          "Name a command: status, set, proof on|off, check, preset, history or trust.")
                                        : QStringLiteral("There is no command \"%1\".").arg(command));
    // Preset's word count was already checked, so preset passes; proof needs its on or off; every
    // other command stands alone, so "status now" is refused.
    const qsizetype wordsWanted = command == u"preset" ? words.size() : command == u"proof" ? 2 : 1;
    // The size test comes first, so words[1] is read only when proof has its second word.
    if (words.size() != wordsWanted || (r.command == Command::Proof && words[1] != u"on" && words[1] != u"off"))
        return refuse(r.command == Command::Proof ? QStringLiteral("proof takes on or off.")
                                                  : QStringLiteral("%1 takes no further words.").arg(command));
    // False for every command but proof.
    r.proofOn = r.command == Command::Proof && words[1] == u"on";

    // Empty when --settings is absent.
    r.settingsFile = parser.value(settingsFile);
    // The port stays at its default unless --port is given; "0", "10" and "x" are refused.
    if (parser.isSet(port)) {
        bool ok = false;
        const int n = parser.value(port).toInt(&ok);
        if (!ok || n < 1 || n > 9)
            return refuse(QStringLiteral("--port takes 1 to 9, not \"%1\".").arg(parser.value(port)));
        r.port = n;
    }
    r.direct = parser.isSet(direct);
    r.modem = parser.isSet(modem);
    // Neither flag leaves both false; only both together is refused.
    if (r.direct && r.modem)
        return refuse(QStringLiteral("Choose --direct or --modem, not both."));
    if (parser.isSet(phone))
        r.phone = parser.value(phone);
    r.json = parser.isSet(json);
    r.quiet = parser.isSet(quiet);
    r.prometheus = parser.value(prometheus);

    // These options are refused before their values are read, so "status --peak 9" reports the
    // wrong command, not the bad level.
    const bool setting = parser.isSet(peak) || parser.isSet(density) || parser.isSet(high) || parser.isSet(low);
    if (setting && r.command != Command::Set)
        return refuse(QStringLiteral("--peak, --density, --high and --low go with set."));
    if (parser.isSet(expect) && r.command != Command::Check)
        return refuse(QStringLiteral("--expect goes with check."));
    if (parser.isSet(expectPreset) && r.command != Command::Check)
        return refuse(QStringLiteral("--expect-preset goes with check."));
    // This runs after the command checks, so "status" with both options is refused as "--expect
    // goes with check".
    if (parser.isSet(expectPreset) && parser.isSet(expect))
        return refuse(QStringLiteral("Choose --expect or --expect-preset, not both."));
    if (parser.isSet(expectPreset)) {
        // r.preset holds the name to compare with; check takes no preset word, so nothing else
        // fills it.
        r.preset = parser.value(expectPreset).trimmed();
        if (r.preset.isEmpty())
            return refuse(QStringLiteral("--expect-preset takes a preset's name."));
    }
    r.replace = parser.isSet(replace);
    if (r.replace && r.command != Command::PresetSave)
        return refuse(QStringLiteral("--replace goes with preset save."));
    r.replaceDamaged = parser.isSet(replaceDamaged);
    if (r.replaceDamaged && r.command != Command::PresetSave)
        return refuse(QStringLiteral("--replace-damaged goes with preset save."));
    // These commands never open the line and have no figures for --prometheus; preset save and
    // recall read the processor and may take it.
    const bool offLine = r.command == Command::PresetList || r.command == Command::PresetShow
                         || r.command == Command::PresetDelete || r.command == Command::History;
    if (offLine && !r.prometheus.isEmpty())
        return refuse(QStringLiteral("--prometheus goes with a command that reads the processor."));
    if (parser.isSet(sinceOption)) {
        if (r.command != Command::History)
            return refuse(QStringLiteral("--since goes with history."));
        // A time ago counts back from the moment of parsing.
        const std::optional<QDateTime> t = since(parser.value(sinceOption), QDateTime::currentDateTime());
        if (!t)
            return refuse(QStringLiteral("--since takes a date, a date and time (2026-12-13T22:00) or a time ago "
                                         "(12h, 2d, 30m; at most 100 years), not \"%1\".")
                              .arg(parser.value(sinceOption)));
        r.since = *t;
    }
    // Pairs each setting option with its Settings field through a pointer to member, so one loop
    // converts and refuses all four alike.
    struct Named
    {
        // A reference to the option objects above, valid only while parse() runs.
        const QCommandLineOption &option;
        std::optional<qint16> Settings::*field;
        bool isLevel;
    };
    for (const Named &n : {Named{peak, &Settings::PP, true}, Named{density, &Settings::PD, true},
                           Named{high, &Settings::HQ, false}, Named{low, &Settings::LQ, false}}) {
        if (!parser.isSet(n.option))
            continue;
        const QString text = parser.value(n.option);
        r.set.*n.field = n.isLevel ? level(text) : decibels(text);
        // The refusal names the option's first name, e.g. --high takes -6, -3, 0, +3 or +6 (dB),
        // not "4".
        if (!(r.set.*n.field))
            return refuse(
                QStringLiteral("--%1 takes %2, not \"%3\".")
                    .arg(n.option.names().constFirst(),
                         n.isLevel ? QStringLiteral("a level 1 to 8") : QStringLiteral("-6, -3, 0, +3 or +6 (dB)"),
                         text));
    }
    // set with none of the four has nothing to write.
    if (r.command == Command::Set && !r.set.any())
        return refuse(QStringLiteral("set takes at least one of --peak, --density, --high, --low."));
    if (parser.isSet(fingerprint) && r.command != Command::Trust)
        return refuse(QStringLiteral("--fingerprint goes with trust."));
    if (r.command == Command::Trust) {
        // The certificate is the network's: no modem, and nothing for the processor's figures.
        if (r.modem || r.phone || r.json || !r.prometheus.isEmpty())
            return refuse(QStringLiteral("trust takes --port (or the settings' port), --settings and --fingerprint."));
        if (parser.isSet(fingerprint)) {
            // A fingerprint that cannot be read is refused, quoting the text as typed.
            const std::optional<QString> pin = Fingerprint::parse(parser.value(fingerprint));
            if (!pin)
                return refuse(QStringLiteral("--fingerprint takes a SHA-256 fingerprint (32 bytes in hex), not \"%1\".")
                                  .arg(parser.value(fingerprint)));
            r.fingerprint = *pin;
        }
    }
    // --expect is read last, so every earlier refusal wins over its errors; expected() writes its
    // reason into error.
    if (parser.isSet(expect)) {
        QString error;
        const std::optional<Settings> e = expected(parser.value(expect), &error);
        if (!e)
            return refuse(error);
        r.expect = *e;
    }
    // Every check passed: the request, no message, Done.
    return {r, {}, false, Done};
}

} // namespace Ctl
