#pragma once

#include "ServerCertificate.h"

#include <QString>

#include <chrono>

// The reasons a TLS line would not open, in LinkTexts' form: each ends a sentence of ours, without a closing
// full stop. They say what happened and what to do; none of them holds anything secret.
namespace TlsTexts {

// Where the operator trusts a server's certificate.
QString whereToTrust(const QString &fingerprint);
// The certificate is neither pinned nor valid for the host under the system's certificate authorities.
QString unknown(const ServerCertificate &certificate);
// Another certificate is pinned for the address.
QString changed(const ServerCertificate &certificate);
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
QString handshakeFailed(const QString &why);
// The pin store cannot be read: nothing is trusted from it.
QString storeUnreadable(const QString &why);

} // namespace TlsTexts
