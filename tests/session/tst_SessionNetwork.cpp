// The session with no window on a network line: Debian's ser2net in front of the emulated processor's
// pseudo-terminal, in RFC 2217 and in raw mode, reached as COM 2; and a disconnect while a device server is
// still being waited for. All traffic stays on 127.0.0.1.
#include "CoreTestMain.h"
#include "Ser2NetFixture.h"
#include "SessionFixture.h"
#include "When.h"

#include <QTcpServer>
#include <QTcpSocket>

using Mode = Ser2NetFixture::Mode;

namespace {

constexpr int NetworkPort = 2; // COM 2 stands for the device server in these tests

bool linkTo(const QString &address)
{
    return Ser2NetFixture::link(TestEnvironment::dataFolder(), NetworkPort, address);
}

} // namespace

class tst_SessionNetwork : public QObject
{
    Q_OBJECT

private slots:
    // Connect, status read, settings write and disconnect through ser2net. In RFC 2217 mode ser2net starts the
    // line at 9600 7E1, so the read and the write pass only if the session's line settings reached the device.
    void throughSer2net_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("RFC 2217") << Mode::Rfc2217;
        QTest::newRow("raw TCP") << Mode::Raw;
    }

    void throughSer2net()
    {
        QFETCH(Mode, mode);
        DirectSession f;
        QVERIFY(f.line.started);
        Ser2NetFixture server(f.line.emulator.device(), mode,
                              mode == Mode::Rfc2217 ? QStringLiteral("9600e71") : QStringLiteral("2400n81"));
        QVERIFY2(server.started, server.process.readAll().constData());
        QVERIFY(linkTo(server.address()));
        f.settings.directPort = QStringLiteral("COM %1").arg(NetworkPort);
        f.line.processor.setStatus("6x1x4x0x0x");

        f.session.Connect_Press();

        QCOMPARE(f.of("warning"), QStringList());
        QCOMPARE(f.of("state"), (QStringList{"Opening", "Online"}));
        QCOMPARE(f.session.port().openDevice(), server.address());
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
        QCOMPARE(SessionFixture::levels(f.session.values()), "6 1 4 0 0");
        QCOMPARE(f.of("beep").size(), 1);
        QCOMPARE(f.banners(), QStringList{"Connected"});

        f.session.Write({4, 6, 1, 3, 0});

        QTRY_COMPARE(f.line.received, QByteArrayLiteral("90x91x8x4x6x1x3x0x777x"));
        QCOMPARE(f.line.processor.status(), QByteArrayLiteral("4x6x1x3x0x"));
        QCOMPARE(SessionFixture::levels(f.session.values()), "4 6 1 3 0");
        QCOMPARE(f.of("beep").size(), 2);
        QCOMPARE(f.last("adjustable"), "on");

        f.session.Connect_Press();

        QCOMPARE(f.of("state"), (QStringList{"Opening", "Online", "Offline"}));
        QVERIFY(!f.session.port().PortOpen());
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.of("warning"), QStringList());
    }

    // A Disconnect while the port still waits for a device server that never answers the COM port option ends
    // the wait at once: off line once, no message, no connection left, nothing sent.
    void disconnectWhileTheServerIsWaitedFor()
    {
        DirectSession f;
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        QTcpSocket *socket = nullptr;
        QByteArray heard;
        QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&] {
            socket = peer.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&] { heard += socket->readAll(); });
        });
        QVERIFY(linkTo(QStringLiteral("rfc2217://127.0.0.1:%1").arg(peer.serverPort())));
        f.settings.directPort = QStringLiteral("COM %1").arg(NetworkPort);
        // Telnet's WILL COM-PORT-OPTION: the opening is under way and waits for the answer.
        when([&] { return heard.contains(QByteArrayLiteral("\xff\xfb\x2c")); }, [&] { f.session.Connect_Press(); });
        QElapsedTimer clock;
        clock.start();

        f.session.Connect_Press();

        QVERIFY(clock.elapsed() < Pacing::NetworkNegotiationLimit.count());
        QCOMPARE(f.of("state"), (QStringList{"Opening", "Offline"}));
        QCOMPARE(f.of("lampsAllOn").size(), 1);
        QVERIFY(!f.of("banner").contains("Connected on"));
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.of("warning"), QStringList());
        QCOMPARE(f.of("beep").size(), 0);
        QVERIFY(!f.session.port().PortOpen());
        QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(!heard.contains("90x"));
    }
};

SONARELLE_CORE_TEST_MAIN(tst_SessionNetwork)
#include "tst_SessionNetwork.moc"
