#include "NetworkTransport.h"

#include "EventWait.h"
#include "LineCheck.h"
#include "LinkTexts.h"
#include "Pacing.h"
#include "TelnetStream.h"
#include "TlsLine.h"
#include "TlsTexts.h"

#include <QSslSocket>

#include <algorithm>
#include <thread>

NetworkTransport::NetworkTransport(PortTarget target, int port, QObject *parent)
    : Transport(parent), target_(std::move(target)), port_(port),
      socket_(target_.tls ? new QSslSocket(this) : new QTcpSocket(this))
{
    if (target_.kind == PortTarget::Kind::Rfc2217)
        telnet_ = std::make_unique<TelnetStream>();
    // Taken in as it comes, so that the Telnet layer answers the server at once even while nobody polls.
    connect(socket_, &QTcpSocket::readyRead, this, &NetworkTransport::absorb);
    connect(socket_, &QTcpSocket::disconnected, this, &Transport::trouble);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A read in pullIn() that finds nothing reports a time-out: no fault.
        if (e != QAbstractSocket::SocketTimeoutError)
            emit trouble();
    });
}

NetworkTransport::~NetworkTransport() = default;

bool NetworkTransport::open(const LineSettings &settings, Failure *failure)
{
    const QDeadlineTimer deadline(Pacing::NetworkConnectLimit);
    if (!connectLine(deadline, failure)) {
        if (cancelled_)
            failure->reason.clear();
        socket_->abort();
        return false;
    }
    established_ = true;
    characterTime_ = settings.characterTime();
    absorb(); // what a TLS server sent while its certificate was judged
    // Each command goes out at once, and a peer that vanished without a word is noticed within a bounded time.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    LineCheck::watchSocket(socket_->socketDescriptor(), Pacing::NetworkSilenceLimit);
    LineCheck::ackAtOnce(socket_->socketDescriptor());

    // A server whose port another client has takes the connection and closes it at once (ser2net first says "Port
    // already in use"). Each wait below ends when it does, so that this is told as an opening that failed, not as
    // a line lost just after it opened.
    if (telnet_) {
        flushTelnet();
        // A server that refuses COM port control, or does not answer in time, is used as a plain Telnet link:
        // its own settings then set the line. Its answer takes a round trip, so a refusal comes before it.
        const QDeadlineTimer negotiation(
            std::min<qint64>(deadline.remainingTime(), Pacing::NetworkNegotiationLimit.count()));
        waitFor([this] { return isGone() || telnet_->comPort() != TelnetStream::ComPort::Asked; }, negotiation);
        if (telnet_->comPort() == TelnetStream::ComPort::Accepted) {
            telnet_->setLine(settings);
            flushTelnet();
            // Once the server has answered, the line is set and what it held from before is gone.
            waitFor([this] { return isGone() || telnet_->lineSet(); }, negotiation);
        }
    } else {
        // Nothing is asked of a raw server: it is given a round trip's time to turn us away (a TLS server that
        // refuses this computer's certificate does so then too).
        waitFor([this] { return isGone(); },
                QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), Pacing::NetworkRefusalWait.count())));
    }
    if (cancelled_ || isGone()) {
        failure->reason = cancelled_ ? QString() : refusal(deadline);
        socket_->abort();
        return false;
    }
    // What the far end sent while nobody listened belongs to no exchange of ours.
    pullIn();
    received_.clear();
    return true;
}

bool NetworkTransport::connectLine(QDeadlineTimer deadline, Failure *failure)
{
    if (!target_.tls) {
        socket_->connectToHost(target_.host, target_.port);
        const bool connected = waitFor(
            [this] {
                return socket_->state() == QAbstractSocket::ConnectedState
                       || socket_->state() == QAbstractSocket::UnconnectedState;
            },
            deadline);
        if (connected && socket_->state() == QAbstractSocket::ConnectedState)
            return true;
        failure->reason = connectFailure(socket_);
        return false;
    }
    auto *tls = static_cast<QSslSocket *>(socket_);
    TlsLine::prepare(tls);
    switch (TlsLine::handshake(tls, target_, deadline, &cancelled_, &failure->reason)) {
    case TlsLine::Handshake::Done: return TlsLine::trusted(tls, target_, port_, &failure->reason);
    case TlsLine::Handshake::NotConnected: failure->reason = connectFailure(socket_); return false;
    case TlsLine::Handshake::Failed:
    case TlsLine::Handshake::Cancelled: return false;
    }
    return false;
}

void NetworkTransport::cancel()
{
    cancelled_ = true;
}

// Why a server that took the connection closed it during the opening. One whose port another client has says so
// or closes without a word; and its words are lost when it closes before reading what we sent, since the system
// then resets the connection. Other words are another reason.
QString NetworkTransport::refusal(QDeadlineTimer deadline)
{
    const QByteArray said = received_.trimmed().toLower();
    if (target_.tls && !said.contains("in use"))
        return socket_->error() == QAbstractSocket::RemoteHostClosedError
                   ? TlsLine::closedAtOnce()
                   : TlsLine::failure(static_cast<const QSslSocket *>(socket_));
    // A TLS port closes on what is no TLS, without a word or with an alert record (type 21, version 3.x); a
    // plain server that turns us away has mostly said something by then, if only its Telnet options.
    if (received_.startsWith("\x15\x03"))
        return TlsTexts::TlsPort;
    if (!heard_
        && TlsLine::spoken(
            target_,
            QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), Pacing::NetworkNegotiationLimit.count())),
            &cancelled_))
        return TlsTexts::TlsPort;
    return said.isEmpty() || said.contains("in use") ? LinkTexts::InUse : LinkTexts::ServerClosed;
}

QString NetworkTransport::connectFailure(const QAbstractSocket *socket)
{
    switch (socket->error()) {
    case QAbstractSocket::ConnectionRefusedError: return LinkTexts::Refused;
    case QAbstractSocket::HostNotFoundError: return LinkTexts::NoSuchHost;
    default: break;
    }
    if (socket->state() != QAbstractSocket::UnconnectedState)
        return LinkTexts::noAnswerWithin(Pacing::NetworkConnectLimit);
    return LinkTexts::systemReason(socket->errorString());
}

void NetworkTransport::close()
{
    if (drain() && !isGone()) {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        std::this_thread::sleep_until(std::min(serialClear_ + Pacing::NetworkCloseMargin, now + Pacing::PortLimit));
    }
    socket_->disconnectFromHost();
    socket_->abort();
}

void NetworkTransport::abandon()
{
    socket_->abort();
}

void NetworkTransport::pullIn()
{
    // Qt only reads when the event loop runs; this reads whatever the system holds without waiting.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->waitForReadyRead(0);
    absorb();
}

QByteArray NetworkTransport::take()
{
    return std::exchange(received_, {});
}

bool NetworkTransport::send(const QByteArray &bytes)
{
    serialClear_ = std::max(serialClear_, std::chrono::steady_clock::now()) + bytes.size() * characterTime_;
    if (!telnet_)
        return write(bytes);
    telnet_->send(bytes);
    return flushTelnet();
}

bool NetworkTransport::drain()
{
    // What the system has taken is the peer's to acknowledge; keepalive and the user time-out watch that.
    return write({});
}

bool NetworkTransport::isGone()
{
    return socket_->state() != QAbstractSocket::ConnectedState;
}

Transport::Carrier NetworkTransport::carrier() const
{
    if (!telnet_ || !telnet_->modemState())
        return Carrier::Unknown;
    constexpr quint8 Dcd = 0x80;
    return (*telnet_->modemState() & Dcd) ? Carrier::On : Carrier::Off;
}

void NetworkTransport::absorb()
{
    // Until a TLS server's certificate is trusted, what it sends stays unread, and so unanswered.
    if (!established_)
        return;
    const QByteArray bytes = socket_->readAll();
    if (bytes.isEmpty())
        return;
    heard_ = true;
    LineCheck::ackAtOnce(socket_->socketDescriptor());
    if (telnet_) {
        telnet_->receive(bytes);
        received_ += telnet_->takePayload();
        flushTelnet();
    } else {
        received_ += bytes;
    }
    emit arrived();
}

bool NetworkTransport::flushTelnet()
{
    return write(telnet_->takeToPeer());
}

bool NetworkTransport::write(const QByteArray &bytes)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return true; // a line that has gone is told by isGone(), not as a stalled one
    if (!bytes.isEmpty())
        socket_->write(bytes);
    // write() only queues; the bytes must be on their way before we return (a close right after would lose them).
    const QDeadlineTimer deadline(Pacing::PortLimit);
    while (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return false;
        socket_->waitForBytesWritten(int(deadline.remainingTime()));
    }
    return true;
}

bool NetworkTransport::waitFor(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    return EventWait::until(done, deadline, &cancelled_);
}
