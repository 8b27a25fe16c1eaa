#include "Run.h"

#include "Interrupt.h"
#include "Report.h"
#include "Stored.h"
#include "Trust.h"
#include "history/ChangeLog.h"
#include "link/MSComm.h"
#include "link/PortName.h"
#include "link/PortText.h"
#include "presets/PresetName.h"
#include "presets/PresetStore.h"
#include "settings/DiskFileDefinition.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace Ctl {

namespace {

// The connection of the settings file (the program's own, or the one named), with what the command line
// overrides. A missing file of the program's own is no fault: the connection is then the window's first one.
std::optional<ConnectionSettings> load(const Request &r, QString *error)
{
    Settings_Record record = Settings_Record::defaults();
    const QString path = r.settingsFile.isEmpty() ? SettingsFile::path() : r.settingsFile;
    QFile file(path);
    if (!r.settingsFile.isEmpty() || file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("The settings file %1 cannot be read: %2.").arg(path, file.errorString());
            return std::nullopt;
        }
        const std::optional<Settings_Record> decoded = DiskFileDefinition::decode(file.read(Settings_Record::Size));
        if (!decoded) {
            *error = QStringLiteral("The settings file %1 is no settings record (%2 bytes, as the window saves it).")
                         .arg(path)
                         .arg(Settings_Record::Size);
            return std::nullopt;
        }
        record = *decoded;
    }
    ConnectionSettings s = ConnectionSettings::fromRecord(record);
    if (r.direct || r.modem)
        s.useModem = r.modem;
    QString &portText = s.useModem ? s.modemPort : s.directPort;
    if (r.port)
        portText = PortName::label(*r.port);
    if (r.phone)
        s.phoneNumber = *r.phone;
    if (!portFromText(portText)) {
        *error = QStringLiteral("The settings name no COM port for the %1 (\"%2\"); give one with --port.")
                     .arg(s.useModem ? QStringLiteral("modem") : QStringLiteral("direct cable"), portText.trimmed());
        return std::nullopt;
    }
    return s;
}

// Why a save would not keep its preset, as far as the file tells before the processor is read.
QString saveRefusal(const Request &r)
{
    const PresetStore::Listing listing = PresetStore().read();
    if (!listing.problem.isEmpty() && !r.replaceDamaged)
        return listing.problem + QStringLiteral(" Give --replace-damaged to start it again.");
    for (const Preset &p : listing.presets)
        if (PresetName::same(p.name, r.preset) && !r.replace)
            return QStringLiteral("There is already a preset named \"%1\"; give --replace to replace it.").arg(p.name);
    return {};
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("%1 could not be written: %2.").arg(path, file.errorString());
    return false;
}

// Tells, on the error stream, what the session is doing, with the time so far: a dial can take a minute.
void showProgress(Session &session, QTextStream &err, const Reading &reading, const ConnectionSettings &settings)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const auto say = [&err, clock](const QString &what) {
        err << QStringLiteral("[%1 s] ").arg(double(clock->elapsed()) / 1000, 5, 'f', 1) << what << Qt::endl;
    };
    QObject::connect(&session, &Session::stateChanged, &session, [=, &reading](Session::State state) {
        switch (state) {
        case Session::State::Opening: return say(QStringLiteral("opening %1 (%2)").arg(reading.port, reading.target));
        case Session::State::ModemSetup:
            return say(QStringLiteral("opening %1 (%2), initializing the modem").arg(reading.port, reading.target));
        case Session::State::Dialing: return say(QStringLiteral("dialing %1").arg(settings.phoneNumber.trimmed()));
        case Session::State::Online: return say(QStringLiteral("connected"));
        case Session::State::HangingUp: return say(QStringLiteral("hanging up"));
        case Session::State::Offline: return say(QStringLiteral("off line"));
        }
    });
    QObject::connect(&session, &Session::bannerChanged, &session, [=](Session::Banner banner, bool shown) {
        if (banner == Session::Banner::Updating && shown)
            say(QStringLiteral("waiting for the processor"));
    });
}

} // namespace

int run(const Request &request, QTextStream &out, QTextStream &err, bool progress)
{
    switch (request.command) {
    case Command::PresetList:
    case Command::PresetShow:
    case Command::PresetDelete:
    case Command::History: return runStored(request, out, err);
    default: break;
    }
    const bool checking = request.command == Command::Check;
    QString error;
    // The preset a recall or a check names, and whether a save can keep its preset, are known before the line
    // is opened: a mistyped name costs no call.
    std::optional<Preset> preset;
    std::optional<Settings> expect = request.expect.any() ? std::optional(request.expect) : std::nullopt;
    if (request.command == Command::PresetRecall || (checking && !request.preset.isEmpty())) {
        preset = lookUp(request.preset, &error);
        if (preset && checking)
            expect = Settings{preset->PP, preset->PD, preset->HQ, preset->LQ};
    } else if (request.command == Command::PresetSave) {
        error = saveRefusal(request);
    }
    const std::optional<ConnectionSettings> settings = error.isEmpty() ? load(request, &error) : std::nullopt;
    if (!settings) {
        if (checking) {
            out << unknown(error).line << Qt::endl;
            return unknown(error).status;
        }
        err << "sonarelle-ctl: " << error << Qt::endl;
        return BadRequest;
    }
    const int n = *portFromText(settings->useModem ? settings->modemPort : settings->directPort);
    if (request.command == Command::Trust)
        return trust(n, request.fingerprint, out, err);
    Reading reading;
    reading.preset = preset ? preset->name : request.command == Command::PresetSave ? request.preset : QString();
    reading.port = PortName::label(n);
    reading.target = MSComm::deviceName(n);
    reading.modem = settings->useModem;

    Session session([&settings] { return *settings; });
    const ChangeLog changes;
    session.Record_Changes(&changes, QStringLiteral("command line"));
    QObject::connect(&session, &Session::changeNotRecorded, &session,
                     [&err](const Change &, const QString &why) { err << "sonarelle-ctl: " << why << Qt::endl; });
    QString failure; // why the line could not be had, or the processor not read, in the first words said of it
    const auto fail = [&failure](const QString &why) {
        if (failure.isEmpty())
            failure = why;
    };
    QObject::connect(&session, &Session::warning, &session, [&](const QString &, const QString &text) {
        err << "sonarelle-ctl: " << text.trimmed() << Qt::endl;
        fail(text.trimmed());
    });
    const auto modemSaid = [&](const QString &word) {
        const QString why = QStringLiteral("%1: the modem said %2.").arg(reading.port, word);
        err << "sonarelle-ctl: " << why << Qt::endl;
        fail(why);
    };
    QObject::connect(&session, &Session::bannerChanged, &session, [&](Session::Banner banner, bool shown) {
        if (shown && banner == Session::Banner::Busy)
            modemSaid(QStringLiteral("BUSY"));
        else if (shown && banner == Session::Banner::NoDialtone)
            modemSaid(QStringLiteral("NO DIALTONE"));
    });
    // After a dial that failed otherwise, the dialing banner carries the modem's word in place of the number.
    QObject::connect(&session, &Session::dialingCaptionChanged, &session, [&](const QString &caption) {
        if (!caption.trimmed().startsWith(QStringLiteral("Dialing")))
            modemSaid(caption.trimmed());
    });
    if (progress)
        showProgress(session, err, reading, *settings);
    Interrupt::watch(&session, [&session](int) { session.Abandon(); });

    QElapsedTimer clock;
    clock.start();
    session.Connect_Press();
    reading.seconds = double(clock.elapsed()) / 1000;
    // A line lost in the last read of the status is told on the next turn of the event loop.
    QCoreApplication::processEvents();

    int status = Done;
    const auto refused = [&](const QString &why, int code) {
        err << "sonarelle-ctl: " << why << Qt::endl;
        fail(why);
        status = code;
    };
    if (Interrupt::received() == 0) {
        if (session.state() != Session::State::Online) {
            fail(QStringLiteral("%1: the line could not be had.").arg(reading.port));
            status = LineNotHad;
        } else if (session.lastOutcome() != Session::Outcome::Answered) {
            if (session.lastOutcome() != Session::Outcome::LineGone)
                refused(QStringLiteral("%1: the processor did not answer.").arg(reading.port), NotAnswered);
            else if (failure.isEmpty()) // the loss is told once, by its warning when that came
                refused(QStringLiteral("%1: the line was lost.").arg(reading.port), LineNotHad);
            else
                status = LineNotHad;
        } else {
            reading.answered = true;
            reading.values = session.values();
            reading.reply = session.reply();
        }
    }

    const bool writing = request.command == Command::Set || request.command == Command::PresetRecall;
    if (reading.answered && writing) {
        if (reading.values.Proof == 1) {
            refused(QStringLiteral("%1: the processor is in proof mode; its settings cannot be changed until proof "
                                   "mode is off.")
                        .arg(reading.port),
                    NotAnswered);
        } else {
            // A recall writes the whole set once, even what already stands, so that the processor confirms all four.
            session.Write(preset ? preset->over(reading.values) : request.set.over(reading.values),
                          preset ? preset->name : QString());
            if (session.lastOutcome() != Session::Outcome::Answered && Interrupt::received() == 0)
                refused(QStringLiteral("%1: the processor did not confirm the new settings.").arg(reading.port),
                        session.lastOutcome() == Session::Outcome::LineGone ? LineNotHad : NotAnswered);
        }
    } else if (reading.answered && request.command == Command::Proof) {
        // The switch asks for the other state than the session believes, and a reported digit other than 0 or 1
        // leaves that belief off: so it switches only from the other believed state, and the state reported at
        // the end must be the one asked for.
        if (session.proofChecked() != request.proofOn)
            session.Proof();
        if (session.values().Proof != qint16(request.proofOn) && Interrupt::received() == 0)
            refused(QStringLiteral("%1: the processor did not report proof mode %2.")
                        .arg(reading.port, request.proofOn ? QStringLiteral("on") : QStringLiteral("off")),
                    session.lastOutcome() == Session::Outcome::LineGone ? LineNotHad : NotAnswered);
    }
    if (reading.answered && request.command == Command::PresetSave) {
        PresetStore store;
        const PresetStore::Outcome saved =
            store.save(Preset::of(request.preset, reading.values),
                       request.replace ? PresetStore::IfExists::Replace : PresetStore::IfExists::Refuse,
                       request.replaceDamaged ? PresetStore::IfDamaged::Replace : PresetStore::IfDamaged::Refuse);
        if (!saved.ok())
            refused(saved.message, BadRequest);
    }
    if (status != Done) {
        reading.answered = false;
    } else if (writing || request.command == Command::Proof) {
        // What the processor reported after the write or the switch.
        reading.values = session.values();
        reading.reply = session.reply();
    }

    // Ended as the window ends it: a call hung up with its guard times, the port closed.
    if (session.state() != Session::State::Offline && session.state() != Session::State::HangingUp)
        session.Connect_Press();
    session.Close();

    if (!request.prometheus.isEmpty()) {
        QString why;
        if (!writeAtomically(request.prometheus, prometheus(reading), &why)) {
            err << "sonarelle-ctl: " << why << Qt::endl;
            // A schedule that writes the figures must notice when they stop coming; a check's state stays its own.
            if (status == Done)
                status = BadRequest;
        }
    }
    if (const int signal = Interrupt::received(); signal != 0)
        return 128 + signal;
    if (checking) {
        const Check c = check(reading, expect, reading.answered ? QString() : failure);
        out << c.line << Qt::endl;
        return c.status;
    }
    if (request.json)
        out << json(reading, status == Done ? QString() : failure);
    else if (status == Done)
        out << text(reading) << Qt::endl;
    return status;
}

} // namespace Ctl
