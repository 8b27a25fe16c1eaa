#include "TlsLine.h"

#include "ClientIdentity.h"
#include "EventWait.h"
#include "LinkTexts.h"
#include "Pacing.h"
#include "TlsTexts.h"
#include "TrustStore.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <algorithm>

namespace {

QSslConfiguration asked(QSslSocket::PeerVerifyMode mode)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(mode);
    return configuration;
}

// Connects and waits until the handshake is done or the socket has closed, running the event loop meanwhile.
void connectEncrypted(QSslSocket *socket, const PortTarget &target, QDeadlineTimer deadline, const bool *cancelled)
{
    socket->connectToHostEncrypted(target.host, target.port);
    EventWait::until([socket] { return socket->isEncrypted() || socket->state() == QAbstractSocket::UnconnectedState; },
                     deadline, cancelled);
}

} // namespace

void TlsLine::prepare(QSslSocket *socket)
{
    // Qt checks the certificate against the system's certificate authorities and the host name during the
    // handshake (which costs nothing more; checking it afterwards loads every authority anew, a sixth of a
    // second), and its errors are let pass here: the certificate is judged by us from them and the pin once the
    // handshake is done, and no byte of the line goes before that.
    QSslConfiguration configuration = asked(QSslSocket::VerifyPeer);
    QObject::connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->ignoreSslErrors(); });
    QSslCertificate certificate;
    QSslKey key;
    if (ClientIdentity().load(&certificate, &key)) {
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
    }
    socket->setSslConfiguration(configuration);
}

TlsLine::Handshake TlsLine::handshake(QSslSocket *socket, const PortTarget &target, QDeadlineTimer deadline,
                                      const bool *cancelled, QString *reason)
{
    connectEncrypted(socket, target, deadline, cancelled);
    if (cancelled && *cancelled)
        return Handshake::Cancelled;
    if (socket->isEncrypted())
        return Handshake::Done;
    // A connected socket that is not encrypted got no handshake from the server; one that has closed tells by its
    // error whether the TCP connection or TLS failed.
    if (socket->state() == QAbstractSocket::ConnectedState) {
        *reason = TlsTexts::noHandshake(Pacing::NetworkConnectLimit);
        return Handshake::Failed;
    }
    switch (socket->error()) {
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: *reason = failure(socket); return Handshake::Failed;
    default: return Handshake::NotConnected;
    }
}

QString TlsLine::failure(const QSslSocket *socket)
{
    const QString why = socket->errorString();
    const QString said = why.toLower();
    // The alerts a server sends about the certificate it got from us, or for want of one.
    static const QStringList aboutOurs = {QStringLiteral("certificate required"),
                                          QStringLiteral("bad certificate"),
                                          QStringLiteral("unknown ca"),
                                          QStringLiteral("certificate unknown"),
                                          QStringLiteral("unsupported certificate"),
                                          QStringLiteral("access denied")};
    if (std::any_of(aboutOurs.cbegin(), aboutOurs.cend(), [&](const QString &s) { return said.contains(s); })) {
        const ClientIdentity identity;
        if (QString trouble = identity.trouble(); !trouble.isEmpty())
            return trouble;
        return identity.exists() ? TlsTexts::clientRefused(identity.commonName(), identity.fingerprint())
                                 : TlsTexts::NoClientCertificate;
    }
    // What OpenSSL says of an answer that is no TLS record.
    static const QStringList noTls = {QStringLiteral("wrong version number"), QStringLiteral("packet length too long"),
                                      QStringLiteral("unknown protocol"), QStringLiteral("record layer failure"),
                                      QStringLiteral("http request")};
    if (std::any_of(noTls.cbegin(), noTls.cend(), [&](const QString &s) { return said.contains(s); }))
        return TlsTexts::NotTls;
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return TlsTexts::handshakeFailed(QStringLiteral("the server closed the connection"));
    return TlsTexts::handshakeFailed(LinkTexts::systemReason(why));
}

bool TlsLine::spoken(const PortTarget &target, QDeadlineTimer deadline, const bool *cancelled)
{
    QSslSocket socket;
    socket.setSslConfiguration(asked(QSslSocket::QueryPeer));
    connectEncrypted(&socket, target, deadline, cancelled);
    const bool tls = socket.isEncrypted();
    socket.abort();
    return tls;
}

QString TlsLine::closedAtOnce()
{
    const ClientIdentity identity;
    if (QString trouble = identity.trouble(); !trouble.isEmpty())
        return trouble;
    return identity.exists() ? TlsTexts::closedAtOnce(identity.commonName(), identity.fingerprint())
                             : TlsTexts::closedAtOnce({}, {});
}

ServerCertificate TlsLine::judge(const QSslSocket *socket, const PortTarget &target)
{
    const QString address = TrustStore::address(target);
    TrustStore store;
    QString storeTrouble;
    const bool loaded = store.load(&storeTrouble);
    ServerCertificate certificate =
        ServerCertificate::presented(address, socket->peerCertificateChain(), socket->sslHandshakeErrors().isEmpty(),
                                     loaded ? store.pinned(address) : std::nullopt);
    certificate.storeTrouble = storeTrouble;
    return certificate;
}

bool TlsLine::trusted(const QSslSocket *socket, const PortTarget &target, int port, QString *reason)
{
    const ServerCertificate certificate = judge(socket, target);
    switch (certificate.verdict()) {
    case ServerCertificate::Verdict::StoreUnreadable:
        *reason = TlsTexts::storeUnreadable(certificate.storeTrouble);
        return false;
    case ServerCertificate::Verdict::NoCertificate:
        *reason = TlsTexts::handshakeFailed(QStringLiteral("the server presented no certificate"));
        return false;
    case ServerCertificate::Verdict::Changed: *reason = TlsTexts::changed(certificate, port); return false;
    case ServerCertificate::Verdict::OutOfDate: *reason = TlsTexts::outOfDate(certificate); return false;
    case ServerCertificate::Verdict::Unknown: *reason = TlsTexts::unknown(certificate, port); return false;
    case ServerCertificate::Verdict::Trusted: return true;
    }
    return false;
}
