/*
 * Keeps the file of pinned servers. load() parses every line into an address-to-fingerprint map
 * and keeps the raw lines, and pinned() looks up that map. pin() reloads, replaces or appends one
 * line and rewrites the whole file. Addresses get one canonical spelling through address() and
 * canonical(), both when read from the file and when looked up.
 */
#include "TrustStore.h"

#include "Fingerprint.h"
#include "common/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>

namespace {

// One line of the file: the address and the fingerprint, or nothing for a blank line or a comment. (cppcheck does
// not see the members read through the optional.)
struct Line
{
    // cppcheck-suppress unusedStructMember
    QString address;
    // cppcheck-suppress unusedStructMember
    QString fingerprint;
};

// Returns nullopt with *ok true for a blank or comment line, and nullopt with *ok false unless the
// line is exactly two fields: a parseable host:port and a fingerprint.
std::optional<Line> readLine(const QString &text, bool *ok)
{
    *ok = true;
    const QString line = text.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return std::nullopt;
    // Runs of spaces count as one separator, but a tab does not separate, so a tab between the
    // fields leaves one part and marks the line damaged.
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    const std::optional<QString> address = parts.size() == 2 ? TrustStore::canonical(parts[0]) : std::nullopt;
    const std::optional<QString> fingerprint = parts.size() == 2 ? Fingerprint::parse(parts[1]) : std::nullopt;
    if (!address || !fingerprint) {
        *ok = false;
        return std::nullopt;
    }
    return Line{*address, *fingerprint};
}

} // namespace

TrustStore::TrustStore(QString filePath) : path_(std::move(filePath)) {}

QString TrustStore::defaultPath()
{
    return QDir(DataFolder::path()).filePath(QStringLiteral("trusted-servers"));
}

QString TrustStore::address(const PortTarget &target)
{
    // One spelling per server, or a pin could be passed by by writing its address another way.
    QString host = target.host;
    QHostAddress literal;
    // An IP literal is rewritten in QHostAddress's own text form, so two spellings of one IPv6
    // address give one key; anything else is treated as a name.
    if (literal.setAddress(host)) {
        host = literal.toString();
    } else {
        host = host.toLower();
        while (host.endsWith(u'.'))
            host.chop(1);
    }
    // Only an IPv6 host can hold a colon here; the brackets keep the port separable, so ::1 with
    // port 2000 gives [::1]:2000.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    return QStringLiteral("%1:%2").arg(host).arg(target.port);
}

std::optional<QString> TrustStore::canonical(const QString &address)
{
    const std::optional<PortTarget> target = PortTarget::parse(QStringLiteral("tcp://") + address);
    return target ? std::optional(TrustStore::address(*target)) : std::nullopt;
}

bool TrustStore::load(QString *error)
{
    pins_.clear();
    lines_.clear();
    QFile file(path_);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("the trust file %1 cannot be read (%2)").arg(path_, file.errorString());
        return false;
    }
    QMap<QString, QString> pins;
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool ok = true;
        const std::optional<Line> line = readLine(lines[i], &ok);
        // A second line for an address already read counts as damage, just as an unreadable line
        // does; either ends the load with pins_ and lines_ left empty.
        if (ok && line && pins.contains(line->address))
            ok = false;
        if (!ok) {
            *error = QStringLiteral("the trust file %1 is damaged at line %2 (each line must read \"host:port "
                                    "fingerprint\", one line per address); nothing in it is trusted until that "
                                    "line is mended or removed")
                         .arg(path_)
                         .arg(i + 1);
            return false;
        }
        if (line)
            pins.insert(line->address, line->fingerprint);
    }
    // split leaves an empty last element when the file ends in a newline; dropping it keeps pin()
    // from adding a blank line on every write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    pins_ = std::move(pins);
    lines_ = lines;
    return true;
}

std::optional<QString> TrustStore::pinned(const QString &address) const
{
    const auto it = pins_.constFind(canonical(address).value_or(address));
    return it == pins_.cend() ? std::nullopt : std::optional(*it);
}

bool TrustStore::pin(const QString &typed, const QString &fingerprint, QString *error)
{
    const std::optional<QString> canonicalPrint = Fingerprint::parse(fingerprint);
    if (!canonicalPrint) {
        *error = QStringLiteral("\"%1\" is not a SHA-256 fingerprint (32 bytes in hex)").arg(fingerprint);
        return false;
    }
    const std::optional<QString> key = canonical(typed);
    if (!key) {
        *error = QStringLiteral("\"%1\" is not a host and port").arg(typed);
        return false;
    }
    // Reloading first rebuilds lines_ from disk, so pins written meanwhile by another program
    // survive, and a damaged file stops the pin before anything is written.
    if (!load(error))
        return false;
    const QString entry = *key + u' ' + *canonicalPrint;
    // The pin takes the place of the address's earlier line, so that the comments a person wrote stay put.
    bool replaced = false;
    for (QString &text : lines_) {
        bool ok = true;
        const std::optional<Line> line = readLine(text, &ok);
        // Every line for this address is rewritten in place, so comments and other pins keep their
        // order.
        if (line && line->address == *key) {
            text = entry;
            replaced = true;
        }
    }
    if (!replaced)
        lines_.append(entry);

    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        *error = QStringLiteral("the folder of the trust file %1 cannot be made").arg(path_);
        return false;
    }
    // QSaveFile writes a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write((lines_.join(u'\n') + u'\n').toUtf8()) < 0
        || !file.commit()) {
        *error = QStringLiteral("the trust file %1 cannot be written (%2)").arg(path_, file.errorString());
        return false;
    }
    pins_.insert(*key, *canonicalPrint);
    return true;
}
