#pragma once

#include "EmulatedModem.h"
#include "EmulatedProcessor.h"
#include "Emulator.h"

#include "ctl/Run.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

// What sonarelle-ctl talks to in the tests, and the two ways of running it: Ctl::run in the test's own process
// (the program's waits on the test clock), or the built program at its own pace.
namespace CtlFixture {

// The far end of COM n in a data folder: the emulated processor, or the strict emulated modem in front of it,
// on a real pseudo-terminal paced at 2400 baud. The line and the modem's pauses run `rate` times faster, to keep
// the line's arithmetic with the program's waits on the same clock. Records what crosses the line, and each
// close of the port with whether a call was still up then.
struct FarEnd
{
    enum class Kind { Processor, Modem };

    // A call that rings for a second on the modem's clock.
    static EmulatedModem::Options modemOptions(EmulatedModem::Outcome dial = EmulatedModem::Outcome::Connect)
    {
        EmulatedModem::Options options;
        options.dial = dial;
        options.ringMs = 1000;
        return options;
    }

    static EmulatedModem::Options scaledTo(double rate, EmulatedModem::Options options)
    {
        options.timeScale = rate;
        return options;
    }

    FarEnd(Kind kind, int port, const QString &folder, double rate, EmulatedModem::Options options = modemOptions())
        : modem(&processor, scaledTo(rate, options)),
          emulator(kind == Kind::Modem ? static_cast<Device *>(&modem) : &processor, {port, folder, false, false, rate})
    {
        QObject::connect(&emulator, &Emulator::crossed, [this](Transcript::Direction d, const QByteArray &bytes) {
            (d == Transcript::Direction::ToDevice ? received : sent) += bytes;
        });
        QObject::connect(&emulator, &Emulator::portClosed, [this] {
            ++closings;
            callUpAtClose = modem.callUp();
        });
        started = emulator.start();
    }

    EmulatedProcessor processor;
    EmulatedModem modem;
    Emulator emulator;
    bool started = false;
    QByteArray received; // from the program
    QByteArray sent;     // to the program
    int closings = 0;    // what the program wrote before a close has been received by then
    bool callUpAtClose = false;
};

// Counts the openings of a device from now on, as the system tells them: whatever was opened before a run
// ended is counted after it.
class Openings
{
public:
    explicit Openings(const QString &device) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (watch_ >= 0 && ::inotify_add_watch(watch_, QFile::encodeName(device).constData(), IN_OPEN) < 0)
            count_ = -1;
    }

    ~Openings()
    {
        if (watch_ >= 0)
            ::close(watch_);
    }

    Openings(const Openings &) = delete;
    Openings &operator=(const Openings &) = delete;

    // -1 when the system gives no watch.
    int count()
    {
        if (watch_ < 0 || count_ < 0)
            return -1;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                count_ += (event->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        return count_;
    }

private:
    int watch_;
    int count_ = 0;
};

// What a run gave: its exit status and what it wrote.
struct Result
{
    int status = -1;
    QString out;
    QString err;
};

// The command line run in this process as main() runs it once the arguments are read (a check's refused
// arguments aside, which main() turns into UNKNOWN).
inline Result runHere(const QStringList &arguments)
{
    const Ctl::Parsed parsed = Ctl::parse(QStringList{QStringLiteral("sonarelle-ctl")} + arguments);
    Result r;
    if (!parsed.request) {
        r.status = parsed.exit;
        r.err = parsed.text;
        return r;
    }
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = Ctl::run(*parsed.request, out, err, false);
    out.flush();
    err.flush();
    return r;
}

// The built program, started with `dataHome` as its XDG_DATA_HOME and no display of any kind. It is waited for
// with the event loop running: the far ends it talks to live on this process's event loop.
struct Program
{
    explicit Program(const QString &dataHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome);
        process.setProcessEnvironment(environment);
    }

    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void start(const QString &program, const QStringList &arguments) { process.start(program, arguments); }

    // Waits for the end, and gathers the exit status and the output; false when it did not end in time or ended
    // by a signal.
    bool finish(int timeoutMs)
    {
        if (!QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, timeoutMs))
            return false;
        result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit;
    }

    QProcess process;
    Result result;
};

} // namespace CtlFixture
