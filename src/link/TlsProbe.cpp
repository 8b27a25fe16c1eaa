/*
 * Fetches and judges the certificate a TLS server presents without using the line. The target must
 * be a TLS address. The socket is prepared and handshaken through TlsLine, the certificate is
 * judged against the trust store, and the connection is aborted before any byte of the line is
 * sent.
 */
#include "TlsProbe.h"

#include "NetworkTransport.h"
#include "Pacing.h"
#include "TlsLine.h"
#include "TlsTexts.h"

#include <QSslSocket>

std::optional<ServerCertificate> TlsProbe::fetch(const PortTarget &target, QString *error)
{
    if (!target.tls) {
        *error =
            QStringLiteral("%1 is no TLS address (rfc2217+tls://host:port or tcp+tls://host:port)").arg(target.text());
        return std::nullopt;
    }
    QSslSocket socket;
    TlsLine::prepare(&socket);
    // No cancel flag is given, so only the deadline ends a stalled handshake; on Failed, handshake
    // has already written *error.
    switch (TlsLine::handshake(&socket, target, QDeadlineTimer(Pacing::NetworkConnectLimit), nullptr, error)) {
    case TlsLine::Handshake::Done: break;
    case TlsLine::Handshake::NotConnected: *error = NetworkTransport::connectFailure(&socket); return std::nullopt;
    case TlsLine::Handshake::Failed:
    case TlsLine::Handshake::Cancelled: return std::nullopt;
    }
    const ServerCertificate certificate = TlsLine::judge(&socket, target);
    socket.abort();
    if (certificate.fingerprint.isEmpty()) {
        *error = TlsTexts::handshakeFailed(QStringLiteral("the server presented no certificate"));
        return std::nullopt;
    }
    return certificate;
}
