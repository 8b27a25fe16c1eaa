// Prints what the command line costs around the exchange itself: `sonarelle-ctl status` against the emulator
// program on a direct line at 2400 baud, from the invocation to the exit, beside the status read's own pacing (its
// settling and its wait for the reply), and the command's peak resident memory. `--version` alone shows what
// starting the program costs.
#include "EmulatorProcess.h"
#include "Report.h"
#include "ScratchHome.h"
#include "link/Pacing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    int exit = -1;
    double ms = 0;
    long peakKb = 0;
};

// The command line with `arguments`, its output thrown away: its exit status, the time from the spawn to the
// exit, and its peak resident memory as the kernel counted it.
Run run(const QStringList &arguments)
{
    std::vector<QByteArray> words{QByteArrayLiteral(CTL)};
    for (const QString &a : arguments)
        words.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Run r;
    int status = 0;
    rusage usage{};
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0
        && ::wait4(pid, &status, 0, &usage) == pid) {
        r.ms = clock.nsecsElapsed() / 1e6;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.peakKb = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

// The runs of one command: their times, and the most memory any of them held.
struct Series
{
    std::vector<double> ms;
    long peakKb = 0;
};

constexpr int Runs = 5;

} // namespace

int main(int argc, char *argv[])
{
    ScratchHome home;
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevantic"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonarelle"));

    EmulatorProcess emulator(QStringLiteral(EMULATOR), 1);
    if (!emulator.started) {
        Report::note() << "the emulator did not start: " << emulator.process.readAll() << "\n";
        return 1;
    }

    // Each run must succeed for its time to mean anything.
    const auto measure = [](const QStringList &arguments) -> std::optional<Series> {
        Series series;
        for (int i = 0; i < Runs; ++i) {
            const Run r = run(arguments);
            if (r.exit != 0) {
                Report::note() << "sonarelle-ctl " << arguments.join(u' ') << " exited with " << r.exit << "\n";
                return std::nullopt;
            }
            series.ms.push_back(r.ms);
            series.peakKb = std::max(series.peakKb, r.peakKb);
        }
        return series;
    };
    const std::optional<Series> starts = measure({QStringLiteral("--version")});
    const std::optional<Series> reads = starts ? measure({QStringLiteral("status"), QStringLiteral("--port"),
                                                          QStringLiteral("1"), QStringLiteral("--quiet")})
                                               : std::nullopt;
    if (!reads)
        return 1;

    const double pacing = double((Pacing::StatusSettle + Pacing::StatusReplyWait).count());
    Report::row(QStringLiteral("`sonarelle-ctl --version`, invocation to exit, %1 runs").arg(Runs),
                QStringLiteral("median %1 ms, worst %2 ms")
                    .arg(Report::number(Report::median(starts->ms), 1), Report::number(Report::worst(starts->ms), 1)));
    Report::row(QStringLiteral("`sonarelle-ctl status` on a direct line, invocation to exit, against the read's own "
                               "%1 ms (goal: under 100 ms more), %2 runs")
                    .arg(pacing)
                    .arg(Runs),
                QStringLiteral("median %1 ms (%2 ms more), worst %3 ms")
                    .arg(Report::number(Report::median(reads->ms), 1),
                         Report::number(Report::median(reads->ms) - pacing, 1),
                         Report::number(Report::worst(reads->ms), 1)));
    Report::row(QStringLiteral("`sonarelle-ctl status`, peak resident memory, worst of the runs (goal: under 20 MiB)"),
                Report::mib(reads->peakKb));
    return 0;
}
