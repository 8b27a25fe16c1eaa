#pragma once

#include <QString>

#include <optional>

class QSslCertificate;

// A certificate's SHA-256 fingerprint in the form `openssl x509 -fingerprint -sha256` prints it: 32 bytes in
// upper-case hex, separated by colons ("AB:01:...").
namespace Fingerprint {

QString of(const QSslCertificate &certificate);
// The fingerprint in that form, from a text as a person copies it: with or without colons, in any case, with an
// "SHA256" or "sha256 Fingerprint=" prefix as openssl prints it. Empty when the text is not 32 bytes of hex.
std::optional<QString> parse(QStringView text);

} // namespace Fingerprint
