#pragma once

#include "PortTarget.h"
#include "ServerCertificate.h"

#include <QDeadlineTimer>
#include <QString>

class QSslSocket;

// The TLS layer of a network line (rfc2217+tls://, tcp+tls://) on a QSslSocket: what the line asks of TLS, the
// handshake, and why one failed. The server's certificate is judged by this program (pinned, or valid for the
// host under the system's certificate authorities), not by Qt, so that the operator is told which and why.
namespace TlsLine {

enum class Handshake {
    Done,         // encrypted: the server's certificate is on the socket, not yet judged
    NotConnected, // no TCP connection came about (the socket's error says why)
    Failed,       // connected, but TLS failed or stalled: *reason says why
    Cancelled,
};

// Asks for TLS 1.2 or later and the server's certificate, and presents this computer's certificate when it has
// one (ClientIdentity).
void prepare(QSslSocket *socket);
// Connects to the target and completes the handshake within the deadline, running the event loop meanwhile.
Handshake handshake(QSslSocket *socket, const PortTarget &target, QDeadlineTimer deadline, const bool *cancelled,
                    QString *reason);
// Why the server ended the TLS connection, judged from the socket's error: it refused this computer's
// certificate, spoke no TLS, or another handshake failure.
QString failure(const QSslSocket *socket);
// Whether the server at the target's address speaks TLS: asked when a plain connection was closed without a
// word, which is what a TLS port does with what is no TLS. Bounded by the deadline.
bool spoken(const PortTarget &target, QDeadlineTimer deadline, const bool *cancelled);
// Why a server closed the connection right after the handshake without a word or an alert.
QString closedAtOnce();
// The server's certificate on the socket against the pin for its address. False with the reason when it is not
// trusted (or the pin store cannot be read: then nothing is); port is the n of "COM n", for the advice.
bool trusted(const QSslSocket *socket, const PortTarget &target, int port, QString *reason);
// The certificate on the socket with the store's pin for its address, or the store's trouble.
ServerCertificate judge(const QSslSocket *socket, const PortTarget &target);

} // namespace TlsLine
