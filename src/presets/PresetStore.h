#pragma once

#include "Preset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The presets, kept in one human-readable JSON file (presets.json in the data folder) that the window and the
// command line share. Nothing is held between calls: every change takes a lock beside the file (QLockFile),
// reads the file again, makes the change and writes the whole file atomically (QSaveFile), so two programs
// changing it at once lose neither change and never leave a torn file. A file that cannot be read or is damaged
// is never overwritten unless the caller says the operator agreed (IfDamaged::Replace); it is then kept beside
// as presets.json.damaged.
class PresetStore
{
public:
    // `path`: the file; defaultPath() is the program's own.
    explicit PresetStore(QString path = defaultPath());
    static QString defaultPath();
    QString path() const { return path_; }

    // The presets in the order saved. `problem`: why the file could not be read ("... is damaged: ..." with the
    // file's path and the reason), empty when it was read or does not exist yet.
    struct Listing
    {
        QList<Preset> presets;
        QString problem;
    };
    Listing read() const;
    // The preset of that name (case ignored); nothing when there is none or the file cannot be read, `problem`
    // then saying why the file could not be read (as read() does; empty when it was read).
    std::optional<Preset> find(const QString &name, QString *problem = nullptr) const;

    enum class Status {
        Done,
        BadName,     // the name breaks the rules (PresetName::problem)
        Duplicate,   // the name is taken (save without replace, rename onto another)
        NotFound,    // no preset of that name
        Damaged,     // the file cannot be read; nothing was written
        Unwritable,  // the lock could not be had, or the file not written
        BadSettings, // a setting outside its scale (the processor reported a digit no setting has)
    };
    // A change's outcome; `message` tells the operator what happened, in one sentence naming the file where it
    // matters (empty for Done).
    struct Outcome
    {
        Status status = Status::Done;
        QString message;
        bool ok() const { return status == Status::Done; }
    };
    enum class IfDamaged { Refuse, Replace };
    enum class IfExists { Refuse, Replace };

    // A new name goes last; with IfExists::Replace a preset of the same name takes the new settings (and the
    // name as now typed) in its place.
    Outcome save(const Preset &preset, IfExists exists = IfExists::Refuse, IfDamaged damaged = IfDamaged::Refuse);
    Outcome remove(const QString &name, IfDamaged damaged = IfDamaged::Refuse);
    // A new spelling of the same name (another case) is a rename too.
    Outcome rename(const QString &from, const QString &to, IfDamaged damaged = IfDamaged::Refuse);
    // `names`: every preset's name in the new order (case ignored); NotFound when they are not exactly the
    // presets in the file now.
    Outcome reorder(const QStringList &names, IfDamaged damaged = IfDamaged::Refuse);

    // The file's text for a list of presets, and the list from a file's text (`problem` says why not).
    static QByteArray encode(const QList<Preset> &presets);
    static std::optional<QList<Preset>> decode(const QByteArray &text, QString *problem);

private:
    QString path_;
};
