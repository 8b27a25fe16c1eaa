/*
 * Maps a port number n to what it stands for. device() reads the link com<n> in the given folder
 * through link() and path(), and falls back to builtIn() when the link cannot be read; label()
 * gives the operator's name for the port.
 */
#include "PortName.h"

#include "PortTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

QString PortName::device(int n, const QString &linkFolder)
{
#ifdef Q_OS_WIN // never built or tested
    Q_UNUSED(linkFolder);
    return builtIn(n);
#else
    const std::optional<QString> target = link(n, linkFolder);
    if (!target)
        return builtIn(n);
    // An address is not a path: resolving it against the folder would spoil it.
    if (target->contains(u"://"))
        return *target;
    // A link target that is a path, relative or absolute, comes back as the absolute path it
    // resolves to from the folder. link() keeps the text as written.
    return QFileInfo(path(n, linkFolder)).symLinkTarget();
#endif
}

QString PortName::builtIn(int n)
{
#ifdef Q_OS_WIN // never built or tested
    return QStringLiteral("COM%1").arg(n);
#else
    // The count starts at 1 and the device names at 0, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QString PortName::path(int n, const QString &linkFolder)
{
    return QDir(linkFolder).filePath(QStringLiteral("com%1").arg(n));
}

std::optional<QString> PortName::link(int n, const QString &linkFolder, std::error_code *error)
{
    std::error_code failure;
    const std::filesystem::path target =
        std::filesystem::read_symlink(QFile::encodeName(path(n, linkFolder)).toStdString(), failure);
    if (error)
        *error = failure;
    // A missing entry and one that is not a symbolic link both fail here alike, giving an empty
    // result.
    if (failure)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(target.string()));
}

QString PortName::label(int n)
{
    return QStringLiteral("COM %1").arg(n);
}
