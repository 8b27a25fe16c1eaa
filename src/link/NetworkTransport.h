#pragma once

#include "PortTarget.h"
#include "Transport.h"

#include <QDeadlineTimer>

#include <chrono>

#include <functional>
#include <memory>

class QAbstractSocket;
class QTcpSocket;
class TelnetStream;

// A serial device server on the network: RFC 2217 (Telnet with COM port control, so that the server sets the
// line as we ask) or raw TCP (the bytes as they are; the server's own settings set the line); either inside TLS
// (TlsLine) when the address says so.
class NetworkTransport : public Transport
{
    Q_OBJECT

public:
    // port: the n of "COM n" the target stands for, which the messages name.
    NetworkTransport(PortTarget target, int port, QObject *parent = nullptr);
    ~NetworkTransport() override;

    bool open(const LineSettings &settings, Failure *failure) override;
    void cancel() override;
    void close() override;
    void abandon() override;
    void pullIn() override;
    QByteArray take() override;
    bool send(const QByteArray &bytes) override;
    bool drain() override;
    bool isGone() override;
    Carrier carrier() const override;

    // Why a connection to a device server did not come about, from the socket's error.
    static QString connectFailure(const QAbstractSocket *socket);

private:
    // Takes what the socket holds into received_ (through the Telnet layer, which may have answers to send).
    void absorb();
    bool flushTelnet();
    // Queues the bytes and waits, at most Pacing::PortLimit, until the system has taken all that was written.
    bool write(const QByteArray &bytes);
    bool waitFor(const std::function<bool()> &done, QDeadlineTimer deadline);
    // Connects (and, for a TLS address, completes the handshake and judges the server's certificate).
    bool connectLine(QDeadlineTimer deadline, Failure *failure);
    // Why the server closed the connection during the opening; may ask the server whether it speaks TLS.
    QString refusal(QDeadlineTimer deadline);

    PortTarget target_;
    int port_;
    QTcpSocket *socket_;
    std::unique_ptr<TelnetStream> telnet_; // RFC 2217 only
    QByteArray received_;
    bool cancelled_ = false;
    bool established_ = false; // connected, and for TLS the server's certificate trusted
    bool heard_ = false;       // the server has sent something, Telnet negotiation included
    // When what has been sent will have left the device server's serial port, at the line's speed.
    std::chrono::microseconds characterTime_{};
    std::chrono::steady_clock::time_point serialClear_{};
};
