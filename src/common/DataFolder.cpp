/*
 * Gives the per-user application data folder from QStandardPaths, and creates it with any missing
 * parents.
 */
#include "DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString DataFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool DataFolder::ensure()
{
    return QDir().mkpath(path());
}
