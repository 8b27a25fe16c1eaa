#include "Run.h"

#include "Interrupt.h"
#include "Report.h"
#include "Trust.h"
#include "link/MSComm.h"
#include "link/PortName.h"
#include "link/PortText.h"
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
    const bool checking = request.command == Command::Check;
    QString error;
    const std::optional<ConnectionSettings> settings = load(request, &error);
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
    reading.port = PortName::label(n);
    reading.target = MSComm::deviceName(n);
    reading.modem = settings->useModem;

    Session session([&settings] { return *settings; });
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

    if (reading.answered && request.command == Command::Set) {
        if (reading.values.Proof == 1) {
            refused(QStringLiteral("%1: the processor is in proof mode; its settings cannot be changed until proof "
                                   "mode is off.")
                        .arg(reading.port),
                    NotAnswered);
        } else {
            session.Write(request.set.over(reading.values));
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
    if (status != Done) {
        reading.answered = false;
    } else if (request.command == Command::Set || request.command == Command::Proof) {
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
        const Check c = check(reading, request.expect.any() ? std::optional(request.expect) : std::nullopt,
                              reading.answered ? QString() : failure);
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
