#pragma once

#include "PortTarget.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The device servers this computer trusts, each by the SHA-256 fingerprint of its certificate pinned for its
// address, as ssh keeps known hosts. One file in the data folder, one "host:port fingerprint" a line; a person
// may read and edit it, and a line starting with '#' is a comment.
//
// A damaged file (a line that is not an address and a fingerprint, or an address twice) is reported and kept as
// it is: nothing is trusted from it and nothing is written over it until a person has mended or removed it.
class TrustStore
{
public:
    // The store in the given file; by default the one in the data folder.
    explicit TrustStore(QString filePath = defaultPath());

    static QString defaultPath();
    // The key under which a target's certificate is pinned: "host:port", an IPv6 host in brackets. The scheme is
    // not part of it: a server is the same server whether RFC 2217 or raw TCP runs inside its TLS. A name is
    // lower-cased without a trailing dot and an IP address written one way, so that each server has one key.
    static QString address(const PortTarget &target);
    // address() of a "host:port" as typed; empty when it is not one.
    static std::optional<QString> canonical(const QString &address);

    QString path() const { return path_; }

    // Reads the file; a missing file is an empty store. False when the file cannot be read or is damaged, with
    // a reason to show in *error (naming the file and, for a damaged one, the line).
    bool load(QString *error);
    // The fingerprint pinned for the address (in any spelling), as read by the last load().
    std::optional<QString> pinned(const QString &address) const;
    // Pins the fingerprint for the address `typed` (in any spelling), replacing an earlier pin for it, and writes the
    // file at once (whole, through a temporary file). Reads the file again first, so that pins made meanwhile by
    // another program are kept; false with a reason when it is damaged or cannot be written.
    bool pin(const QString &typed, const QString &fingerprint, QString *error);

private:
    QString path_;
    QMap<QString, QString> pins_;
    QStringList lines_; // the file as read, so that a pin keeps the rest of it as it was
};
