#pragma once

#include "ServerCertificate.h"

#include <QString>

#include <chrono>

// The reasons a TLS line would not open, in LinkTexts' form: each ends a sentence of ours, without a closing
// full stop. They say what happened and what to do; none of them holds anything secret.
namespace TlsTexts {

// Where the operator trusts a server's certificate for COM port.
QString whereToTrust(const QString &fingerprint, int port);
// The certificate is neither pinned nor valid for the host under the system's certificate authorities.
QString unknown(const ServerCertificate &certificate, int port);
// Another certificate is pinned for the address.
QString changed(const ServerCertificate &certificate, int port);
// The certificate is out of its dates (expired, or not valid yet).
QString outOfDate(const ServerCertificate &certificate);
// The server took the connection but no TLS handshake came within the bound: a plain port, or a stalled server.
QString noHandshake(std::chrono::milliseconds bound);
// The server answered in something other than TLS.
inline const QString NotTls =
    QStringLiteral("the device server does not speak TLS on this port (a plain port is addressed as rfc2217:// or "
                   "tcp://; for TLS, give the server an ssl accepter)");
// A plain connection reached a port that speaks TLS.
inline const QString TlsPort =
    QStringLiteral("the device server speaks TLS on this port: address it as rfc2217+tls:// or tcp+tls://");
// The server asked for this computer's certificate and refused what it got.
QString clientRefused(const QString &commonName, const QString &fingerprint);
inline const QString NoClientCertificate =
    QStringLiteral("the device server asks for this computer's certificate, and there is none: make one in Modem > "
                   "Ports, then put it in the server's allowed_certs");
// The server closed the connection as soon as TLS was up, without a word: what a server that checks clients
// (ser2net's ssl(clientauth)) does with a certificate it does not hold, or with none. commonName and fingerprint:
// this computer's certificate, empty when there is none.
QString closedAtOnce(const QString &commonName, const QString &fingerprint);
QString handshakeFailed(const QString &why);
// The pin store cannot be read: nothing is trusted from it.
QString storeUnreadable(const QString &why);
// A certificate's date as every text gives it ("2026-12-13 08:30 UTC").
QString utcMinute(const QDateTime &time);

} // namespace TlsTexts
