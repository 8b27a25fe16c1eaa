/*
 * Keeps the named presets in one JSON file that several programs may share. read and find open the
 * file anew on every call: a missing file gives an empty list, and an unreadable or damaged one
 * gives an empty list plus a one-sentence problem. save, remove, rename and reorder check their
 * input first. They then go through change, which locks, reads again, edits the list and writes
 * the whole file through encode. Names match through PresetName::same, so case and surrounding
 * spaces never tell two presets apart.
 */
#include "PresetStore.h"

#include "PresetName.h"
#include "SettingTexts.h"
#include "common/DataFolder.h"
#include "common/OrderedJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <functional>

namespace {

using Setting = SettingTexts::Setting;

// A waiting writer holds the lock for a few milliseconds; one that holds it this long has stopped.
constexpr int LockWaitMs = 5000;

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Returns the first preset whose name matches by PresetName::same, so " night" finds "Night", or
// -1 when none matches.
qsizetype indexOf(const QList<Preset> &presets, const QString &name)
{
    for (qsizetype i = 0; i < presets.size(); ++i)
        if (PresetName::same(presets[i].name, name))
            return i;
    return -1;
}

using Outcome = PresetStore::Outcome;
using Status = PresetStore::Status;

Outcome failed(Status status, const QString &message)
{
    return {status, message};
}

} // namespace

PresetStore::PresetStore(QString path) : path_(std::move(path)) {}

QString PresetStore::defaultPath()
{
    return DataFolder::path() + QStringLiteral("/presets.json");
}

// One preset a line, its name first, for whoever reads or mends the file by hand.
QByteArray PresetStore::encode(const QList<Preset> &presets)
{
    // With no presets the list closes on the same line ("presets": []); otherwise each preset gets
    // its own indented line and the closing bracket gets its own line too.
    QByteArray out = "{\n    \"presets\": [";
    for (qsizetype i = 0; i < presets.size(); ++i) {
        // Members are listed by hand, name first and then the settings in All's order, because a
        // QJsonObject sorts its keys.
        QList<OrderedJson::Member> members{{QStringLiteral("name"), OrderedJson::value(presets[i].name)}};
        const QJsonObject o = presets[i].toJson();
        for (SettingTexts::Setting s : SettingTexts::All)
            members.append({SettingTexts::key(s), OrderedJson::value(o.value(SettingTexts::key(s)))});
        out += (i == 0 ? "\n        " : ",\n        ") + OrderedJson::object(members, true);
    }
    return out + (presets.isEmpty() ? "]\n}\n" : "\n    ]\n}\n");
}

std::optional<QList<Preset>> PresetStore::decode(const QByteArray &text, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (document.isNull()) {
        *problem = QStringLiteral("%1 at character %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    const QJsonValue list = document.object().value(QStringLiteral("presets"));
    // A top-level array parses, but its object() is empty, so it fails here just like an object
    // without "presets".
    if (!document.isObject() || !list.isArray()) {
        *problem = QStringLiteral("it holds no list \"presets\"");
        return std::nullopt;
    }
    QList<Preset> presets;
    const QJsonArray items = list.toArray();
    for (const QJsonValue item : items) {
        const qsizetype number = presets.size() + 1;
        const QJsonObject o = item.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        // Stricter than save: the name must already be trimmed, so " Night" is refused. An item
        // that is not an object reads as an empty name and fails here too.
        if (!PresetName::problem(name).isEmpty() || name != PresetName::normalized(name)) {
            *problem = QStringLiteral("preset %1 has no good name").arg(number);
            return std::nullopt;
        }
        if (indexOf(presets, name) >= 0) {
            *problem = QStringLiteral("the name %1 is there twice").arg(quoted(name));
            return std::nullopt;
        }
        Protocol::Reply values;
        for (Setting s : SettingTexts::All) {
            const QJsonValue v = o.value(SettingTexts::key(s));
            const std::optional<qint16> setting =
                v.isDouble() && v.toDouble() == v.toInt() ? SettingTexts::fromShown(s, v.toInt()) : std::nullopt;
            if (!setting) {
                *problem = QStringLiteral("preset %1 has no good %2 (\"%3\")")
                               .arg(quoted(name), SettingTexts::name(s), SettingTexts::key(s));
                return std::nullopt;
            }
            SettingTexts::setValue(values, s, *setting);
        }
        presets.append(Preset::of(name, values));
    }
    return presets;
}

PresetStore::Listing PresetStore::read() const
{
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The presets file %1 cannot be read: %2.").arg(path_, file.errorString())};
    QString problem;
    const std::optional<QList<Preset>> presets = decode(file.readAll(), &problem);
    if (!presets)
        return {{}, QStringLiteral("The presets file %1 is damaged: %2.").arg(path_, problem)};
    return {*presets, {}};
}

std::optional<Preset> PresetStore::find(const QString &name, QString *problem) const
{
    // When the file is damaged the list is empty, so the name is not found and *problem tells why.
    const Listing listing = read();
    if (problem)
        *problem = listing.problem;
    const qsizetype i = indexOf(listing.presets, name);
    return i < 0 ? std::nullopt : std::optional<Preset>(listing.presets[i]);
}

namespace {

// Every change: under the lock, the file read again, the edit, the whole file written atomically.
Outcome change(const PresetStore &store, PresetStore::IfDamaged damaged,
               const std::function<Outcome(QList<Preset> &)> &edit)
{
    const QString path = store.path();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(Status::Unwritable,
                      QStringLiteral("The folder of the presets file %1 cannot be made.").arg(path));
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to LockWaitMs for another writer to finish; after that the edit is given up and the
    // file is left untouched.
    if (!lock.tryLock(LockWaitMs))
        return failed(Status::Unwritable,
                      QStringLiteral("The presets file %1 is being changed by another program; try again.").arg(path));

    // Read again under the lock, so that an edit another program made since this one last read is
    // kept, not overwritten.
    PresetStore::Listing now = store.read();
    // With a damaged file and any choice but Refuse, the edit runs on the empty list that read
    // returned, so the damaged content is replaced.
    if (!now.problem.isEmpty() && damaged == PresetStore::IfDamaged::Refuse)
        return failed(Status::Damaged, now.problem + QStringLiteral(" It is left as it is."));
    Outcome edited = edit(now.presets);
    if (!edited.ok())
        return edited;
    if (!now.problem.isEmpty()) {
        // The operator agreed to start again; what was there stays beside, for whoever wants to mend it.
        const QString kept = path + QStringLiteral(".damaged");
        // QFile::rename does not overwrite, so an older copy is removed first; only the latest
        // damaged file is kept.
        QFile::remove(kept);
        if (!QFile::rename(path, kept))
            return failed(Status::Unwritable,
                          QStringLiteral("The damaged presets file %1 could not be kept as %2.").arg(path, kept));
    }
    // QSaveFile replaces the file only on commit, so a reader never sees a half-written file.
    QSaveFile file(path);
    const QByteArray text = PresetStore::encode(now.presets);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return failed(Status::Unwritable,
                      QStringLiteral("The presets file %1 could not be written: %2.").arg(path, file.errorString()));
    return {};
}

Outcome notFound(const QString &name)
{
    return failed(Status::NotFound, QStringLiteral("There is no preset named %1.").arg(quoted(name.trimmed())));
}

} // namespace

PresetStore::Outcome PresetStore::save(const Preset &preset, IfExists exists, IfDamaged damaged)
{
    // Name and scales are checked before taking the lock, so bad input never reaches the file. The
    // name is checked as typed and kept trimmed.
    if (const QString why = PresetName::problem(preset.name); !why.isEmpty())
        return failed(Status::BadName, why);
    if (!preset.valid())
        return failed(Status::BadSettings,
                      QStringLiteral("%1 cannot be saved: a setting is outside its scale (%2).")
                          .arg(quoted(preset.name.trimmed()), SettingTexts::settingsText(preset.over({}))));
    Preset kept = preset;
    kept.name = PresetName::normalized(preset.name);
    return change(*this, damaged, [&](QList<Preset> &presets) {
        const qsizetype i = indexOf(presets, kept.name);
        // On a match regardless of case, Replace puts the new spelling and settings in the same
        // place in the order; otherwise Duplicate names the spelling already stored.
        if (i < 0)
            presets.append(kept);
        else if (exists == IfExists::Replace)
            presets[i] = kept;
        else
            return failed(Status::Duplicate,
                          QStringLiteral("There is already a preset named %1.").arg(quoted(presets[i].name)));
        return Outcome{};
    });
}

PresetStore::Outcome PresetStore::remove(const QString &name, IfDamaged damaged)
{
    return change(*this, damaged, [&](QList<Preset> &presets) {
        const qsizetype i = indexOf(presets, name);
        if (i < 0)
            return notFound(name);
        presets.removeAt(i);
        return Outcome{};
    });
}

PresetStore::Outcome PresetStore::rename(const QString &from, const QString &to, IfDamaged damaged)
{
    if (const QString why = PresetName::problem(to); !why.isEmpty())
        return failed(Status::BadName, why);
    return change(*this, damaged, [&](QList<Preset> &presets) {
        const qsizetype i = indexOf(presets, from);
        if (i < 0)
            return notFound(from);
        const qsizetype other = indexOf(presets, to);
        // The preset itself is no clash, so "night" can be renamed "Night".
        if (other >= 0 && other != i)
            return failed(Status::Duplicate,
                          QStringLiteral("There is already a preset named %1.").arg(quoted(presets[other].name)));
        presets[i].name = PresetName::normalized(to);
        return Outcome{};
    });
}

PresetStore::Outcome PresetStore::reorder(const QStringList &names, IfDamaged damaged)
{
    return change(*this, damaged, [&](QList<Preset> &presets) {
        QList<Preset> ordered;
        for (const QString &name : names) {
            const qsizetype i = indexOf(presets, name);
            if (i < 0)
                return notFound(name);
            // A repeated name always ends in refusal. For names A, A, B over presets A, B only A
            // is taken and the size check fails; for A, B, A the list is complete, but names is
            // longer than presets.
            if (indexOf(ordered, name) >= 0)
                break;
            ordered.append(presets[i]);
        }
        // Another program added or removed one meanwhile.
        if (ordered.size() != presets.size() || names.size() != presets.size())
            return failed(Status::NotFound,
                          QStringLiteral("The presets have changed meanwhile; the order was not saved."));
        presets = ordered;
        return Outcome{};
    });
}
