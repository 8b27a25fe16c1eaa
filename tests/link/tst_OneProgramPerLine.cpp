// One program on a line at a time: while a program of ours holds a line, a second opening of it (in the same
// process or another, by the same path or another, or through a device server) fails at once as a port in use,
// and the holder's line goes on as if nothing had happened. A serial line is the emulator's pseudo-terminal;
// the device server is Debian's ser2net in front of it, on 127.0.0.1.
#include "CoreTestMain.h"
#include "EmulatorFixture.h"
#include "Ser2NetFixture.h"

#include "link/LinkTexts.h"
#include "link/MSComm.h"
#include "link/Pacing.h"
#include "link/PortName.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using Mode = Ser2NetFixture::Mode;

namespace {

constexpr int SecondPort = 2;

// The settings of a terminal line, and whether it is in exclusive mode, as seen through a descriptor of the test.
QString lineState(int fd)
{
    termios t{};
    int exclusive = -1;
    if (::tcgetattr(fd, &t) != 0 || ::ioctl(fd, TIOCGEXCL, &exclusive) != 0)
        return QStringLiteral("unreadable");
    return QStringLiteral("iflag %1 oflag %2 cflag %3 lflag %4 speed %5/%6 vmin %7 vtime %8 exclusive %9")
        .arg(t.c_iflag)
        .arg(t.c_oflag)
        .arg(t.c_cflag)
        .arg(t.c_lflag)
        .arg(::cfgetispeed(&t))
        .arg(::cfgetospeed(&t))
        .arg(t.c_cc[VMIN])
        .arg(t.c_cc[VTIME])
        .arg(exclusive);
}

bool linkSecondPort(const QString &target)
{
    return Ser2NetFixture::link(TestEnvironment::dataFolder(), SecondPort, target);
}

QString inUse(int n, const QString &device)
{
    return LinkTexts::openFailure(PortName::label(n), device, LinkTexts::InUse);
}

} // namespace

class tst_OneProgramPerLine : public QObject
{
    Q_OBJECT

    void open(MSComm &port, int n)
    {
        port.CommPort(n);
        port.PortOpen(true);
        QVERIFY2(port.PortOpen(), qPrintable(port.openFailure()));
    }

    // A status read through the port, answered by the emulated processor.
    void exchange(MSComm &port)
    {
        port.Output("90x");
        Received got{port, {}};
        QTRY_COMPARE(got(), QByteArrayLiteral("3x5x2x2x0x\r\n"));
    }

private slots:
    // The second port asks for other line settings, so that a refused opening that set the line up would show.
    void secondPortOnTheSameDevice_data()
    {
        QTest::addColumn<bool>("byAnotherPath");
        QTest::newRow("the same path") << false;
        QTest::newRow("another link to the device") << true;
    }
    void secondPortOnTheSameDevice()
    {
        QFETCH(bool, byAnotherPath);
        EmulatorFixture line;
        QVERIFY(line.started);
        const QString device = line.emulator.device();
        QTemporaryDir links;
        const QString path = byAnotherPath ? links.filePath(QStringLiteral("usb-Emulator-if00-port0")) : device;
        QVERIFY(path == device || QFile::link(device, path));
        QVERIFY(linkSecondPort(path));
        // Opened before the holder, so that the holder's exclusive mode cannot keep the test out.
        const int look = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(look >= 0);
        const auto closeLook = qScopeGuard([look] { ::close(look); });

        MSComm first;
        open(first, 1);
        QSignalSpy lost(&first, &MSComm::lineLost);
        QVERIFY(lost.isValid());
        exchange(first);
        const QString held = lineState(look);
        QVERIFY2(held.endsWith(QLatin1String("exclusive 1")), qPrintable(held));

        MSComm second;
        QVERIFY(second.Settings(QStringLiteral("9600,e,7,1")));
        second.CommPort(SecondPort);
        second.PortOpen(true);
        QVERIFY(!second.PortOpen());
        QCOMPARE(second.openFailure(), inUse(SecondPort, path));

        QCOMPARE(lineState(look), held);
        exchange(first);
        QCOMPARE(line.received, QByteArrayLiteral("90x90x"));
        QCOMPARE(lost.size(), 0);

        // The claim goes with the port.
        first.PortOpen(false);
        open(second, SecondPort);
    }

    // Another program of ours holds the line, by another path, so that Qt's lock file (named after the path)
    // cannot be what keeps us out.
    void deviceHeldByAnotherProgramOfOurs()
    {
        EmulatorFixture line;
        QVERIFY(line.started);
        QTemporaryDir links;
        const QString path = links.filePath(QStringLiteral("usb-Emulator-if00-port0"));
        QVERIFY(QFile::link(line.emulator.device(), path));
        QProcess holder;
        holder.start(QStringLiteral(PORT_HOLDER), {QStringLiteral("--sonarelle"), path});
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

        MSComm port;
        port.CommPort(1);
        port.PortOpen(true);
        QVERIFY(!port.PortOpen());
        QCOMPARE(port.openFailure(), inUse(1, line.emulator.device()));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        open(port, 1);
        exchange(port);
    }

    // ser2net, as it is by default, turns away a client that comes while another has the port: it takes the
    // connection, says "Port already in use" (after its Telnet options in RFC 2217 mode) and closes it. That is a
    // port in use, told by the opening within its bound, never a line that opened and was lost.
    void deviceServerTurnsASecondClientAway_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("RFC 2217") << Mode::Rfc2217;
        QTest::newRow("raw TCP") << Mode::Raw;
    }
    void deviceServerTurnsASecondClientAway()
    {
        QFETCH(Mode, mode);
        EmulatorFixture line;
        QVERIFY(line.started);
        Ser2NetFixture server(line.emulator.device(), mode, QStringLiteral("2400n81"),
                              Ser2NetFixture::SecondClient::TurnedAway);
        QVERIFY2(server.started, server.process.readAll().constData());
        QVERIFY(linkSecondPort(server.address()));

        MSComm first;
        first.CommPort(SecondPort);
        // Until ser2net has let go of the fixture's probe, it turns the first client away too.
        const auto opens = [&first] {
            first.PortOpen(true);
            return first.PortOpen();
        };
        QTRY_VERIFY_WITH_TIMEOUT(opens(), 5000);
        QSignalSpy lost(&first, &MSComm::lineLost);
        QVERIFY(lost.isValid());
        exchange(first);

        MSComm second;
        second.CommPort(SecondPort);
        QSignalSpy secondLost(&second, &MSComm::lineLost);
        QElapsedTimer clock;
        clock.start();
        second.PortOpen(true);
        QVERIFY(clock.elapsed() < Pacing::NetworkConnectLimit.count());
        QVERIFY(!second.PortOpen());
        QCOMPARE(second.openFailure(), inUse(SecondPort, server.address()));

        exchange(first);
        QCOMPARE(line.received, QByteArrayLiteral("90x90x"));
        QTest::qWait(100);
        QCOMPARE(lost.size(), 0);
        QCOMPARE(secondLost.size(), 0);
    }
};

SONARELLE_CORE_TEST_MAIN(tst_OneProgramPerLine)
#include "tst_OneProgramPerLine.moc"
