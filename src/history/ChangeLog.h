#pragma once

#include "Change.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The record of every change made to the processor: changes.jsonl in the data folder, one JSON line per change
// (Change). Each line is appended with one write() on a descriptor opened with O_APPEND, so the window and the
// command line append at once without tearing a line. At RotateAt bytes the file becomes changes.jsonl.1 (the
// one old file kept, an older one dropped) and a new file is started; the renaming is done under a lock beside
// the file, so two writers never rotate twice.
class ChangeLog
{
public:
    inline static constexpr qint64 RotateAt = qint64(1024) * 1024;

    explicit ChangeLog(QString path = defaultPath());
    static QString defaultPath();
    QString path() const { return path_; }
    // The old file: path() + ".1".
    QString oldPath() const;

    // False, with the reason (naming the file) in `error`, when the line could not be written, or was written but
    // the full file could not be rotated (it then grows on). A line cut short (disk full) is ended with a newline
    // where it can be, so that only that line is lost.
    bool append(const Change &change, QString *error = nullptr) const;

    // The changes newest first, from both files; with `since` valid, only those at or after it. `skipped`: lines
    // that were no change record; `problem`: why a file could not be read (a missing file is none).
    struct Reading
    {
        QList<Change> changes;
        int skipped = 0;
        QString problem;
    };
    Reading read(const QDateTime &since = {}) const;

private:
    // Renames the full file to oldPath(), unless another writer did meanwhile; false (errno set) when it cannot.
    // A writer that cannot have the lock in time appends to the full file instead.
    bool rotate() const;

    QString path_;
};
