#pragma once

#include "ChildProcess.h"
#include "common/DataFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

// The device emulator as its own program (tools/emulator), appearing as COM n in the data folder of this process's
// XDG_DATA_HOME, where the programs it starts find it too. Ready once its link is there; stopped by its PID, which
// removes the link.
struct EmulatorProcess : ChildProcess
{
    EmulatorProcess(const QString &program, int port, const QStringList &options = {})
    {
        const QString link = QDir(DataFolder::path()).filePath(QStringLiteral("com%1").arg(port));
        if (!start(program,
                   QStringList{QStringLiteral("--port"), QString::number(port), QStringLiteral("--quiet")} << options))
            return;
        // It runs its own event loop: polling the file system needs none of ours.
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired() && running(); QThread::msleep(20)) {
            if (QFileInfo(link).isSymLink() && QFileInfo::exists(link)) {
                started = true;
                return;
            }
        }
    }

    bool started = false;
};
