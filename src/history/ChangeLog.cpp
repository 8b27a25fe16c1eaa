#include "ChangeLog.h"

#include "common/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rotating takes a moment; a writer that cannot have the lock by then appends to the full file instead.
constexpr int LockWaitMs = 2000;

constexpr QByteArrayView RecordStart = R"({"time":)";

qint64 sizeOf(const QByteArray &path)
{
    struct stat s
    {};
    return ::stat(path.constData(), &s) == 0 ? qint64(s.st_size) : 0;
}

ssize_t writeOnce(int fd, const QByteArray &bytes)
{
    ssize_t written;
    do
        written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    while (written < 0 && errno == EINTR);
    return written;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ChangeLog::ChangeLog(QString path) : path_(std::move(path)) {}

QString ChangeLog::defaultPath()
{
    return DataFolder::path() + QStringLiteral("/changes.jsonl");
}

QString ChangeLog::oldPath() const
{
    return path_ + QStringLiteral(".1");
}

bool ChangeLog::append(const Change &change, QString *error) const
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The change record %1 could not be written: %2.").arg(path_, why);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return fail(QStringLiteral("its folder cannot be made"));
    const QByteArray file = QFile::encodeName(path_);
    // A rotation that fails leaves the file writable: the line goes on the end of the full file, and the
    // operator learns that it keeps growing.
    QString rotationFailed;
    if (sizeOf(file) >= RotateAt && !rotate())
        rotationFailed = systemError(errno);

    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(systemError(errno));
    // One write, so that a line from another program lands before or after this one, never inside it.
    const QByteArray line = change.toLine();
    const ssize_t written = writeOnce(fd, line);
    const int writeError = errno;
    // A cut line is ended, so that the next line, from either program, starts a line of its own: only the cut one
    // is lost.
    if (written > 0 && written < line.size())
        writeOnce(fd, QByteArrayLiteral("\n"));
    ::close(fd);
    if (written != line.size())
        return fail(written < 0 ? systemError(writeError) : QStringLiteral("the disk is full"));
    if (!rotationFailed.isEmpty()) {
        if (error)
            *error = QStringLiteral("The change record %1 was written, but it could not be renamed to %2 (%3), so it "
                                    "grows past 1 MB.")
                         .arg(path_, oldPath(), rotationFailed);
        return false;
    }
    return true;
}

bool ChangeLog::rotate() const
{
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs))
        return true;
    // Under the lock the size is looked at again: another writer may have rotated meanwhile.
    const QByteArray file = QFile::encodeName(path_);
    const bool done =
        sizeOf(file) < RotateAt || ::rename(file.constData(), QFile::encodeName(oldPath()).constData()) == 0;
    // The rename's errno, not the unlocking's.
    const int renameError = errno;
    lock.unlock();
    errno = renameError;
    return done;
}

ChangeLog::Reading ChangeLog::read(const QDateTime &since) const
{
    Reading r;
    for (const QString &name : {oldPath(), path_}) {
        QFile file(name);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            r.problem = QStringLiteral("The change record %1 cannot be read: %2.").arg(name, file.errorString());
            continue;
        }
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            // A line cut short where the disk was full may have the next one glued on: a record starts with its
            // time, a key that a value inside a record cannot spell unescaped.
            for (QByteArrayView rest = line;;) {
                if (const std::optional<Change> c = Change::fromLine(rest)) {
                    if (!since.isValid() || c->time >= since)
                        r.changes.append(*c);
                    break;
                }
                ++r.skipped;
                const qsizetype next = rest.indexOf(RecordStart, 1);
                if (next < 0)
                    break;
                rest = rest.sliced(next);
            }
        }
    }
    std::reverse(r.changes.begin(), r.changes.end());
    return r;
}
