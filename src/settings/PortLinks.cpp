/*
 * Reads and writes the com1 to com9 entries of one folder for the Ports window. entry() classifies
 * what is on disk now, and row() turns that into the two columns shown. assign() and clear()
 * change an entry only after unchanged() confirms it still equals the entry the caller last read,
 * and they record each target written in written_. needsAsking() compares the entry read with
 * written_ to decide whether the operator must confirm a change first.
 */
#include "PortLinks.h"

#include "link/PortName.h"
#include "link/PortTarget.h"
#include "settings/SettingsTexts.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path native(const QString &path)
{
    // QFile::encodeName gives the bytes the system uses for file names, so non-ASCII folder names
    // reach the filesystem as QFile would pass them.
    return fs::path(QFile::encodeName(path).toStdString());
}

QString fromNative(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString reason(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

QString foreignKind(fs::file_type type)
{
    switch (type) {
    case fs::file_type::regular: return QStringLiteral("a file");
    case fs::file_type::directory: return QStringLiteral("a folder");
    default: return QStringLiteral("not a link");
    }
}

// The entry for a link's text: what it names, and whether a device it names is there.
PortEntry linkEntry(const QString &text, const QString &folder)
{
    // An entry starts as Kind::None with empty text; each early return below fills only the fields
    // its kind uses.
    PortEntry e;
    e.text = text;
    e.target = PortTarget::parse(text);
    if (!e.target) {
        e.kind = PortEntry::Kind::Unreadable;
        e.problem = QStringLiteral("names no device and no usable address");
        return e;
    }
    // A network address has no device file, so none of the filesystem checks below apply to it.
    if (e.target->isNetwork()) {
        e.kind = PortEntry::Kind::Link;
        return e;
    }
    // A relative target is read from the folder the link is in, as the system reads it.
    std::error_code error;
    // fs::canonical follows every link to the end and fails when the final file is missing, which
    // is read as an unplugged adapter. A relative text such as "ttyUSB0" resolves against the
    // folder, while an absolute "/dev/ttyUSB0" replaces the folder, because operator/ with an
    // absolute right side discards the left.
    const fs::path device = fs::canonical(native(folder) / native(text), error);
    if (error) {
        e.kind = PortEntry::Kind::Absent;
        return e;
    }
    // A stable name is itself a link the system keeps to whatever device file the adapter got this time.
    e.kind = fs::is_symlink(native(folder) / native(text), error) ? PortEntry::Kind::ById : PortEntry::Kind::Link;
    e.device = fromNative(device);
    return e;
}

// What the system says of the device file, matched by the file each port's name leads to.
QString aboutDevice(const QString &device, const QList<SystemPort> &ports)
{
    std::error_code error;
    for (const SystemPort &port : ports)
        if (fs::canonical(native(port.device), error) == native(device) && !error)
            return port.about();
    return {};
}

QString withAbout(const QString &state, const QString &about)
{
    return about.isEmpty() ? state : QStringLiteral("%1: %2").arg(state, about);
}

} // namespace

QString PortLinks::path(int n) const
{
    return PortName::path(n, folder_);
}

PortEntry PortLinks::entry(int n) const
{
    PortEntry e;
    std::error_code error;
    // symlink_status reports the link itself rather than what it points to. A missing entry comes
    // back as not_found with the error set, so that test must come before the error test, or
    // absence would be reported as unreadable.
    const fs::file_status status = fs::symlink_status(native(path(n)), error);
    if (status.type() == fs::file_type::not_found)
        return e;
    if (error) {
        e.kind = PortEntry::Kind::Unreadable;
        e.problem = reason(error);
        return e;
    }
    if (status.type() != fs::file_type::symlink) {
        e.kind = PortEntry::Kind::Foreign;
        e.problem = foreignKind(status.type());
        return e;
    }
    // The link text is read separately from the status, so a failure here, after the entry was
    // seen to be a link, is still reported as Unreadable.
    const std::optional<QString> target = PortName::link(n, folder_, &error);
    if (!target) {
        e.kind = PortEntry::Kind::Unreadable;
        e.problem = reason(error);
        return e;
    }
    return linkEntry(*target, folder_);
}

PortRow PortLinks::row(int n, const PortEntry &entry, const QList<SystemPort> &ports)
{
    switch (entry.kind) {
    // With no entry, the stands-for column shows the built-in device name rather than any link
    // text.
    case PortEntry::Kind::None: return {PortName::builtIn(n), QStringLiteral("none: the built-in port")};
    case PortEntry::Kind::Link:
        if (entry.target->isNetwork())
            return {entry.text,
                    (entry.target->kind == PortTarget::Kind::Rfc2217 ? QStringLiteral("device server, RFC 2217")
                                                                     : QStringLiteral("device server, raw TCP"))
                        + (entry.target->tls ? QStringLiteral(" in TLS") : QString())};
        return {entry.text, withAbout(QStringLiteral("present"), aboutDevice(entry.device, ports))};
    case PortEntry::Kind::ById:
        return {entry.text,
                withAbout(QStringLiteral("present as %1").arg(entry.device), aboutDevice(entry.device, ports))};
    case PortEntry::Kind::Absent: return {entry.text, QStringLiteral("absent now; kept for when it is back")};
    case PortEntry::Kind::Unreadable: return {entry.text, QStringLiteral("unreadable: %1").arg(entry.problem)};
    // A foreign entry shows nothing in the stands-for column, since it names no target.
    case PortEntry::Kind::Foreign: return {QString(), QStringLiteral("%1, not a link: left alone").arg(entry.problem)};
    }
    return {};
}

bool PortLinks::needsAsking(int n, const PortEntry &now) const
{
    if (now.kind == PortEntry::Kind::None)
        return false;
    // An empty text means the entry is Unreadable or Foreign. It, or any text this object did not
    // itself write last, needs the operator's word.
    return now.text.isEmpty() || !written_.contains(n) || written_.value(n) != now.text;
}

bool PortLinks::unchanged(int n, const PortEntry &expected, QString *error) const
{
    if (entry(n) == expected)
        return true;
    *error = SettingsTexts::changedMeanwhile(QDir::toNativeSeparators(path(n)));
    return false;
}

bool PortLinks::assign(int n, const QString &target, const PortEntry &expected, QString *error)
{
    if (!unchanged(n, expected, error))
        return false;
    std::error_code failure;
    fs::create_directories(native(folder_), failure);
    if (failure) {
        *error = SettingsTexts::dataFolderNotMade(QDir::toNativeSeparators(folder_), reason(failure));
        return false;
    }
    // A name of our own beside com<n>; another try if it is taken.
    fs::path temporary;
    // Each try uses a random 32-bit value as eight hex digits, e.g. com3.new-00a1f3c2. Only a name
    // clash causes another try; after ten clashes, failure still holds file_exists and is
    // reported.
    for (int attempt = 0; attempt < 10; ++attempt) {
        temporary = native(QStringLiteral("%1.new-%2")
                               .arg(path(n))
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fs::create_symlink(native(target), temporary, failure);
        if (failure != std::errc::file_exists)
            break;
    }
    if (failure) {
        *error = SettingsTexts::dataFolderNotWritten(QDir::toNativeSeparators(folder_), reason(failure));
        return false;
    }
    // rename replaces com<n> in one step, so no reader ever finds it missing. On failure, the
    // temporary link is removed so it does not stay in the folder.
    fs::rename(temporary, native(path(n)), failure);
    if (failure) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = SettingsTexts::notReplaced(QDir::toNativeSeparators(path(n)), reason(failure));
        return false;
    }
    written_.insert(n, target);
    return true;
}

bool PortLinks::clear(int n, const PortEntry &expected, QString *error)
{
    if (!unchanged(n, expected, error))
        return false;
    std::error_code failure;
    // When the expected entry is None there is nothing to remove, and the call still succeeds and
    // forgets any target written earlier.
    if (expected.kind != PortEntry::Kind::None)
        fs::remove(native(path(n)), failure);
    if (failure) {
        *error = SettingsTexts::notRemoved(QDir::toNativeSeparators(path(n)), reason(failure));
        return false;
    }
    written_.remove(n);
    return true;
}
