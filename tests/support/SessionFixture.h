#pragma once

#include "EmulatedModem.h"
#include "EmulatedProcessor.h"
#include "EmulatorFixture.h"
#include "common/DataFolder.h"

#include "link/Pacing.h"
#include "session/Session.h"

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QStringList>

// A session with no window in front of it. Its connection settings are a value the test sets and may change at
// any time, even inside one of the session's waits: the provider hands out whatever stands when it is asked.
// Every signal the session gives is written down in order, as a line of text with the time it came, so that a
// failing comparison shows what happened. The session's waits run `clockRate` times faster than real time.
struct SessionFixture
{
    struct Event
    {
        qint64 ms; // since the fixture was made
        QString text;
    };

    explicit SessionFixture(double clockRate)
        : clockSet((Pacing::setTestClockRate(clockRate), true)), session([this] { return settings; })
    {
        clock.start();
        record();
    }

    ~SessionFixture() { Pacing::setTestClockRate(1); }

    // The texts of the events of one kind, without the kind: of("state") gives {"Opening", "Online"}.
    QStringList of(const QString &kind) const
    {
        QStringList texts;
        for (const Event &e : events)
            if (e.text == kind)
                texts.append(QString());
            else if (e.text.startsWith(kind + u' '))
                texts.append(e.text.mid(kind.size() + 1));
        return texts;
    }

    // When `text` was last recorded, or -1.
    qint64 timeOf(const QString &text) const
    {
        for (auto e = events.crbegin(); e != events.crend(); ++e)
            if (e->text == text)
                return e->ms;
        return -1;
    }

    // The last event of one kind before `text` was first recorded (without the kind), or an empty text: what
    // stood at that moment, e.g. lastBefore("adjustable", "beep").
    QString lastBefore(const QString &kind, const QString &text) const
    {
        QString found;
        for (const Event &e : events) {
            if (e.text == text)
                break;
            if (e.text.startsWith(kind + u' '))
                found = e.text.mid(kind.size() + 1);
        }
        return found;
    }

    // "PP PD HQ LQ Proof", as the levels events carry them.
    static QString levels(const Session::Values &v)
    {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(v.PP).arg(v.PD).arg(v.HQ).arg(v.LQ).arg(v.Proof);
    }

    // The banners the session shows now, by name.
    QStringList banners() const
    {
        const QMetaEnum names = QMetaEnum::fromType<Session::Banner>();
        QStringList shown;
        for (int i = 0; i < names.keyCount(); ++i)
            if (session.bannerShown(Session::Banner(names.value(i))))
                shown.append(QString::fromLatin1(names.key(i)));
        return shown;
    }

    // The last of the events of one kind, or an empty text when there was none.
    QString last(const QString &kind) const
    {
        const QStringList texts = of(kind);
        return texts.isEmpty() ? QString() : texts.last();
    }

    bool clockSet; // first: the session's timers take their intervals from the clock rate
    ConnectionSettings settings;
    Session session;
    QElapsedTimer clock;
    QList<Event> events;

private:
    template <typename E>
    static QString name(E value)
    {
        return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
    }

    static QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

    void add(const QString &text) { events.append({clock.elapsed(), text}); }

    void record()
    {
        Session *s = &session;
        QObject::connect(s, &Session::stateChanged, s, [this](Session::State st) { add("state " + name(st)); });
        QObject::connect(s, &Session::bannerChanged, s,
                         [this](Session::Banner b, bool shown) { add("banner " + name(b) + u' ' + onOff(shown)); });
        QObject::connect(s, &Session::dialingCaptionChanged, s, [this](const QString &c) { add("caption " + c); });
        // The values as they stand when the session says to show them.
        QObject::connect(s, &Session::levelsShown, s, [this] { add("levels " + levels(session.values())); });
        QObject::connect(s, &Session::lampsAllOn, s, [this] { add(QStringLiteral("lampsAllOn")); });
        QObject::connect(s, &Session::adjustableChanged, s, [this](bool on) { add("adjustable " + onOff(on)); });
        QObject::connect(s, &Session::proofSwitchableChanged, s,
                         [this](bool on) { add("proofSwitchable " + onOff(on)); });
        QObject::connect(s, &Session::settingsChangeableChanged, s,
                         [this](bool on) { add("settingsChangeable " + onOff(on)); });
        QObject::connect(s, &Session::proofCheckedChanged, s, [this](bool on) { add("proofChecked " + onOff(on)); });
        QObject::connect(s, &Session::proofBlinking, s, [this](bool on) { add("proofBlinking " + onOff(on)); });
        QObject::connect(s, &Session::readout, s, [this](qint64 received, const QByteArray &line) {
            add(QStringLiteral("readout %1 %2").arg(received).arg(QString::fromLatin1(line)));
        });
        QObject::connect(s, &Session::beep, s, [this] { add(QStringLiteral("beep")); });
        QObject::connect(s, &Session::warning, s,
                         [this](const QString &title, const QString &text) { add("warning " + title + ": " + text); });
        QObject::connect(s, &Session::lineLost, s, [this](const QString &reason) { add("lineLost " + reason); });
    }
};

// The session on Direct Cable, COM 1, with the emulated processor at the other end of a real pseudo-terminal
// linked as com1 in the test's data folder, answering at once.
struct DirectSession : SessionFixture
{
    explicit DirectSession(double clockRate = 50) : SessionFixture(clockRate)
    {
        settings.directPort = QStringLiteral("COM 1");
    }

    // The port goes before the line behind it.
    ~DirectSession() { session.Close(); }

    EmulatorFixture line;
};

// The session on Modem, COM 3, dialing 5551234, with the strict emulated modem in front of the emulated processor
// at the other end of a real pseudo-terminal. The line runs at 2400 baud, and the line and the modem's pauses
// run as much faster as the session's waits, so that the line's arithmetic (the escape's guard time counted on
// the wire) holds. The call rings for a second on the modem's clock. Every byte the session puts on the line is
// recorded, and so is every byte sent back.
struct ModemSession : SessionFixture
{
    static constexpr int ModemPort = 3;

    static EmulatedModem::Options modemOptions(EmulatedModem::Options options, double clockRate)
    {
        options.timeScale = clockRate;
        return options;
    }

    static EmulatedModem::Options shortRing(EmulatedModem::Outcome dial = EmulatedModem::Outcome::Connect)
    {
        EmulatedModem::Options options;
        options.dial = dial;
        options.ringMs = 1000;
        options.commaMs = 200;
        return options;
    }

    explicit ModemSession(EmulatedModem::Options options = shortRing(), double clockRate = 20)
        : SessionFixture(clockRate), modem(&processor, modemOptions(options, clockRate)),
          emulator(&modem, {ModemPort, DataFolder::path(), false, false, clockRate})
    {
        QObject::connect(&emulator, &Emulator::crossed, [this](Transcript::Direction d, const QByteArray &bytes) {
            (d == Transcript::Direction::ToDevice ? received : sent) += bytes;
        });
        started = emulator.start();
        settings.useModem = true;
        settings.modemPort = QStringLiteral("COM %1").arg(ModemPort);
        settings.toneDial = true;
        settings.phoneNumber = QStringLiteral("5551234");
    }

    ~ModemSession() { session.Close(); }

    void clearLine()
    {
        received.clear();
        sent.clear();
    }

    EmulatedProcessor processor;
    EmulatedModem modem;
    Emulator emulator;
    bool started = false;
    QByteArray received; // from the session
    QByteArray sent;     // to the session
};
