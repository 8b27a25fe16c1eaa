#pragma once

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>
#include <system_error>

// Debian's ser2net in front of a serial device, listening on 127.0.0.1 with a configuration made for the test,
// in RFC 2217 mode (the client sets the line) or raw mode (the line stays as `lineSettings` says, e.g. 2400n81).
// Stopped by its PID when the fixture goes, or earlier by stop().
struct Ser2NetFixture : ChildProcess
{
    enum class Mode { Rfc2217, Raw };
    // What ser2net does with a client that comes while another has the port: the new one takes the port over, or
    // is turned away (ser2net's default).
    enum class SecondClient { TakesOver, TurnedAway };
    // TLS on the accepter (gensio's ssl layer) with the server's key and certificate; with clientAuth, clients
    // must present a certificate found in <authdir>/<common name>/allowed_certs.
    struct Tls
    {
        QString key;
        QString cert;
        bool clientAuth = false;
        QString authdir;
    };

    Ser2NetFixture(const QString &device, Mode mode, const QString &lineSettings = QStringLiteral("2400n81"),
                   SecondClient second = SecondClient::TakesOver, const std::optional<Tls> &tls = std::nullopt)
        : mode(mode), tls(tls.has_value())
    {
        port = freePort();
        const QString ssl =
            !tls ? QString()
                 : QStringLiteral("ssl(key=%1,cert=%2%3),")
                       .arg(tls->key, tls->cert, tls->clientAuth ? QStringLiteral(",clientauth") : QString());
        const QString accepter =
            (mode == Mode::Rfc2217 ? QStringLiteral("telnet(rfc2217),") : QString()) + ssl + QStringLiteral("tcp");
        QFile config(dir.filePath(QStringLiteral("ser2net.yaml")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(
            QStringLiteral("%YAML 1.1\n---\n"
                           "connection: &line\n"
                           "  accepter: %1,127.0.0.1,%2\n"
                           "  connector: serialdev,%3,%4,local\n"
                           "  options:\n"
                           "    kickolduser: %5\n"
                           "    mdns: false\n"
                           "%6")
                .arg(accepter)
                .arg(port)
                .arg(device, lineSettings,
                     second == SecondClient::TakesOver ? QStringLiteral("true") : QStringLiteral("false"),
                     tls && !tls->authdir.isEmpty() ? QStringLiteral("    authdir: %1\n").arg(tls->authdir) : QString())
                .toUtf8());
        config.close();
        // -n: stay in the foreground, as our child; -u: no UUCP lock files in the system's lock folder.
        if (!start(QStringLiteral("ser2net"),
                   {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config.fileName(),
                    QStringLiteral("-P"), dir.filePath(QStringLiteral("ser2net.pid"))}))
            return;
        // Listening once a connection is taken (and dropped at once, which ser2net shrugs off).
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (probe.waitForConnected(200)) {
                probe.abort();
                started = true;
                // ser2net lets go of the device after the probe's connection before it takes the next one.
                QTest::qWait(50);
                return;
            }
            QTest::qWait(20);
        }
    }

    // ser2net goes before the folder of its configuration.
    ~Ser2NetFixture() { stop(); }

    QString address() const
    {
        return QStringLiteral("%1%2://127.0.0.1:%3")
            .arg(mode == Mode::Rfc2217 ? "rfc2217" : "tcp", tls ? "+tls" : "")
            .arg(port);
    }

    // A port on 127.0.0.1 that nobody listens on just now.
    static quint16 freePort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    // Points com<n> in the folder at `target` (a device or an address), as a person would by hand.
    static bool link(const QString &folder, int n, const QString &target)
    {
        const QString name = QDir(folder).filePath(QStringLiteral("com%1").arg(n));
        QFile::remove(name);
        // Written as it is: QFile::link would take an address for a path and spoil it.
        std::error_code error;
        QDir().mkpath(folder);
        std::filesystem::create_symlink(target.toStdString(), name.toStdString(), error);
        return !error;
    }

    Mode mode;
    bool tls;
    QTemporaryDir dir;
    quint16 port = 0;
    bool started = false;
};
