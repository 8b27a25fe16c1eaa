#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QSslCertificate;

// What a device server presents at a TLS address, and what this computer makes of it: the facts an operator
// compares with the device server's own (`openssl x509 -fingerprint -sha256 -subject -issuer -dates`), and
// whether it is trusted.
struct ServerCertificate
{
    // What is made of a certificate, worst first: the judging of the line and of the Ports window's check alike.
    enum class Verdict {
        StoreUnreadable, // the pin store is damaged or unreadable: nothing is trusted, nothing can be pinned
        NoCertificate,
        Changed,   // another is pinned: told before anything else, with both fingerprints
        OutOfDate, // outside its dates
        Unknown,   // neither pinned nor valid for the host
        Trusted,
    };

    enum class Pin {
        None,    // nothing is pinned for the address
        Matches, // the pinned fingerprint is this one
        Differs, // another fingerprint is pinned: the server's certificate changed, or someone is in the middle
    };

    QString address;     // "host:port", as TrustStore keys it
    QString fingerprint; // SHA-256, colon hex (Fingerprint::of)
    QString subject;     // one line, as openssl prints it ("CN=ser2net, O=...")
    QString issuer;
    QDateTime notBefore; // UTC
    QDateTime notAfter;
    QByteArray pem;
    // Valid for the host name under the system's certificate authorities (chain, name and dates).
    bool validForHost = false;
    Pin pin = Pin::None;
    QString pinnedFingerprint; // set when pin is Differs or Matches
    // Set (by TlsProbe) when the pin store cannot be read: the pin is then unknown, nothing is trusted, and
    // nothing can be pinned until the file is mended. LinkTexts' form.
    QString storeTrouble;

    // Within its dates at the given time.
    bool current(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // Trusted for a line: current, and either pinned as it is or valid for the host. A certificate that differs
    // from its pin is never trusted, even when valid for the host: the operator decides.
    bool trusted() const;
    Verdict verdict() const;

    // The facts of a certificate chain presented at the address (the server's own first), with the check against
    // the system's certificate authorities done already (by the handshake), and the pin given (empty: none).
    static ServerCertificate presented(const QString &address, const QList<QSslCertificate> &chain, bool validForHost,
                                       const std::optional<QString> &pinned);
};
