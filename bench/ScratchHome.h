#pragma once

#include <QTemporaryDir>

// Sets up, before the application exists, a data folder of the run's own (the settings file and the port links
// go there, never into the user's) and the offscreen platform unless another is asked for. Programs the run
// starts inherit both.
struct ScratchHome
{
    ScratchHome()
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QTemporaryDir dir;
};
