#pragma once

#include <QProcess>

#include <csignal>
#include <grp.h>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

// A program that a test or a benchmark runs beside itself, as a service manager runs a daemon: in the
// foreground, as its child, ended with it even when it crashes, and stopped by its PID.
struct ChildProcess
{
    // Whom a daemon runs as, when it must not run as root (the node exporter as prometheus).
    struct Account
    {
        uid_t uid;
        gid_t gid;
    };

    ChildProcess() { process.setProcessChannelMode(QProcess::MergedChannels); }
    ~ChildProcess() { stop(); }

    bool start(const QString &program, const QStringList &arguments, std::optional<Account> as = std::nullopt)
    {
        process.setChildProcessModifier([as] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The group first: once the user is no longer root, the group cannot change.
            if (as && (::setgroups(0, nullptr) != 0 || ::setgid(as->gid) != 0 || ::setuid(as->uid) != 0))
                ::_exit(126);
        });
        process.start(program, arguments);
        return process.waitForStarted(5000);
    }

    bool running() const { return process.state() == QProcess::Running; }

    // SIGTERM by its PID, and SIGKILL when it has not ended 5 s later.
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess process;
};
