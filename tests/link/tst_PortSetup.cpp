/*
 * Checks how line settings and port addresses are read from text, with no line ever opened.
 * LineSettings::parse turns "baud,parity,data,stop" text into QSerialPort values, and
 * characterTime derives one character's duration on the wire from them. MSComm::Settings refuses
 * bad text and keeps what it had. PortName resolves the com<n> links of a folder to a device or
 * network address, and PortTarget parses those addresses and writes them back in one canonical
 * form. Each data slot gives one row per case; invalid rows carry zeros that are never compared,
 * because the test returns once has_value matches.
 */
#include "TestMain.h"

#include "link/LineSettings.h"
#include "link/MSComm.h"
#include "link/PortName.h"
#include "link/PortTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class tst_PortSetup : public QObject
{
    Q_OBJECT

private slots:
    // Columns hold the QSerialPort enums as ints, so a row's expected value and the parsed field
    // compare as plain numbers.
    void settingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");

        QTest::newRow("the program's own")
            << "2400,n,8,1" << true << 2400 << int(QSerialPort::NoParity) << 8 << int(QSerialPort::OneStop);
        QTest::newRow("even, 7, 2") << "9600,e,7,2" << true << 9600 << int(QSerialPort::EvenParity) << 7
                                    << int(QSerialPort::TwoStop);
        QTest::newRow("odd, upper case") << "1200,O,8,1" << true << 1200 << int(QSerialPort::OddParity) << 8
                                         << int(QSerialPort::OneStop);
        QTest::newRow("mark, 1.5 stop") << "300,m,5,1.5" << true << 300 << int(QSerialPort::MarkParity) << 5
                                        << int(QSerialPort::OneAndHalfStop);
        // Blanks around each field are accepted, and a lower or upper case parity letter works
        // alike.
        QTest::newRow("space, blanks") << " 19200 , s , 6 , 1 " << true << 19200 << int(QSerialPort::SpaceParity) << 6
                                       << int(QSerialPort::OneStop);
        QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
        QTest::newRow("three fields") << "2400,n,8" << false << 0 << 0 << 0 << 0;
        QTest::newRow("five fields") << "2400,n,8,1,1" << false << 0 << 0 << 0 << 0;
        QTest::newRow("baud not a number") << "fast,n,8,1" << false << 0 << 0 << 0 << 0;
        // A baud rate must be a positive number; zero is refused like text that is not a number at
        // all.
        QTest::newRow("baud zero") << "0,n,8,1" << false << 0 << 0 << 0 << 0;
        QTest::newRow("unknown parity") << "2400,x,8,1" << false << 0 << 0 << 0 << 0;
        // Parity is a single letter from n, e, o, m and s; a whole word is refused.
        QTest::newRow("parity word") << "2400,none,8,1" << false << 0 << 0 << 0 << 0;
        QTest::newRow("9 data bits") << "2400,n,9,1" << false << 0 << 0 << 0 << 0;
        QTest::newRow("3 stop bits") << "2400,n,8,3" << false << 0 << 0 << 0 << 0;
    }

    void settingsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<LineSettings> s = LineSettings::parse(text);
        QCOMPARE(s.has_value(), valid);
        // A refused text yields no value, so the field checks below apply only to valid rows.
        if (!valid)
            return;
        QTEST(int(s->baudRate), "baud");
        QTEST(int(s->parity), "parity");
        QTEST(int(s->dataBits), "dataBits");
        QTEST(int(s->stopBits), "stopBits");
    }

    // A character's time on the wire, which a network line's close waits out.
    void characterTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("microseconds");
        // Start bit, data bits, parity bit and stop bits are counted: 1+8+0+1 = 10 bits, and
        // 10/2400 s is 4166.67 µs, expected as 4167, so the result is rounded to the nearest
        // microsecond rather than cut down.
        QTest::newRow("2400 8N1: 10 bits") << "2400,n,8,1" << qint64(4167);
        // 1+7+1+2 = 11 bits, and 11/9600 s is 1145.83 µs, giving 1146.
        QTest::newRow("9600 7E2: 11 bits") << "9600,e,7,2" << qint64(1146);
        // 1+5+1+1.5 = 8.5 bits, and 8.5/300 s is 28333.3 µs, giving 28333.
        QTest::newRow("300 5M1.5: 8.5 bits") << "300,m,5,1.5" << qint64(28333);
    }

    void characterTime()
    {
        QFETCH(QString, text);
        // The parse result is dereferenced without a check, so every row of characterTime_data
        // must hold valid settings.
        QTEST(qint64(LineSettings::parse(text)->characterTime().count()), "microseconds");
    }

    void refusedSettingsKeepThePrevious()
    {
        MSComm port;
        QVERIFY(port.Settings(QStringLiteral("2400,n,8,1")));
        // Semicolons are not separators, so this text is refused.
        QVERIFY(!port.Settings(QStringLiteral("2400;n;8;1")));
        // The refused text left no trace: the earlier settings are still read back unchanged.
        QCOMPARE(port.Settings(), QStringLiteral("2400,n,8,1"));
    }

    void portNames()
    {
        QTemporaryDir folder;
        // QFile::link needs no existing target, and the link's target is what PortName::device
        // returns.
        QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB0"), folder.filePath(QStringLiteral("com1"))));
        QCOMPARE(PortName::device(1, folder.path()), QStringLiteral("/dev/ttyUSB0"));
        // A link that leads nowhere is still where the operator pointed the port; opening it says so.
        QVERIFY(QFile::link(QStringLiteral("/dev/nothing-here"), folder.filePath(QStringLiteral("com3"))));
        QCOMPARE(PortName::device(3, folder.path()), QStringLiteral("/dev/nothing-here"));
        // A port with no link falls back to /dev/ttyS followed by one less than the port number,
        // so COM 2 is /dev/ttyS1 and COM 4 is /dev/ttyS3.
        QCOMPARE(PortName::device(2, folder.path()), QStringLiteral("/dev/ttyS1"));
        QCOMPARE(PortName::device(4, folder.path()), QStringLiteral("/dev/ttyS3"));
        QCOMPARE(PortName::label(3), QStringLiteral("COM 3"));
        // The program's own folder, as MSComm reads it.
        QCOMPARE(MSComm::deviceName(1), QStringLiteral("/dev/ttyS0"));
    }

    void linkTargetsAsWritten()
    {
        QTemporaryDir folder;
        // Any text can be stored as a symlink target, which is how network addresses are kept in
        // the port folder.
        const auto link = [&](const QString &target, int n) {
            return QFile::link(target, folder.filePath(QStringLiteral("com%1").arg(n)));
        };
        QVERIFY(link(QStringLiteral("rfc2217://serial-server.local:4001"), 1));
        QVERIFY(link(QStringLiteral("tcp://[::1]:2000"), 2));
        QVERIFY(link(QStringLiteral("../dev/ttyUSB1"), 3));
        // For a network address, link and device both return the target text unchanged.
        QCOMPARE(PortName::link(1, folder.path()), QStringLiteral("rfc2217://serial-server.local:4001"));
        QCOMPARE(PortName::device(1, folder.path()), QStringLiteral("rfc2217://serial-server.local:4001"));
        QCOMPARE(PortName::device(2, folder.path()), QStringLiteral("tcp://[::1]:2000"));
        // A relative device link is read as written, and opened from the folder it lives in.
        QCOMPARE(PortName::link(3, folder.path()), QStringLiteral("../dev/ttyUSB1"));
        QCOMPARE(PortName::device(3, folder.path()),
                 QDir::cleanPath(folder.path() + QStringLiteral("/../dev/ttyUSB1")));
        // Unlike device, link has no fallback: a port with no link gives nullopt.
        QCOMPARE(PortName::link(4, folder.path()), std::nullopt);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("deviceOrHost");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("written");

        const int device = int(PortTarget::Kind::Device), rfc = int(PortTarget::Kind::Rfc2217),
                  tcp = int(PortTarget::Kind::Tcp);
        // Device rows expect port 0, because only network targets carry a port.
        QTest::newRow("device") << "/dev/ttyUSB0" << true << device << "/dev/ttyUSB0" << 0 << "/dev/ttyUSB0";
        QTest::newRow("by-id device") << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << true << device
                                      << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << 0
                                      << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
        QTest::newRow("rfc2217 by name") << "rfc2217://ts-3.studio:4001" << true << rfc << "ts-3.studio" << 4001
                                         << "rfc2217://ts-3.studio:4001";
        QTest::newRow("tcp by address") << "tcp://127.0.0.1:2000" << true << tcp << "127.0.0.1" << 2000
                                        << "tcp://127.0.0.1:2000";
        // The scheme is matched in any case but written back in lower case.
        QTest::newRow("scheme in capitals") << "TCP://host:7" << true << tcp << "host" << 7 << "tcp://host:7";
        // An IPv6 host is stored without its brackets, and text() puts them back.
        QTest::newRow("ipv6 in brackets")
            << "rfc2217://[fe80::1]:4001" << true << rfc << "fe80::1" << 4001 << "rfc2217://[fe80::1]:4001";
        // An IPv6 address without brackets is refused.
        QTest::newRow("ipv6 bare") << "tcp://::1:2000" << false << 0 << "" << 0 << "";
        QTest::newRow("no port") << "tcp://host" << false << 0 << "" << 0 << "";
        QTest::newRow("empty port") << "tcp://host:" << false << 0 << "" << 0 << "";
        QTest::newRow("port 0") << "tcp://host:0" << false << 0 << "" << 0 << "";
        // Only ports from 1 to 65535 are accepted, written as digits with no sign.
        QTest::newRow("port too big") << "tcp://host:65536" << false << 0 << "" << 0 << "";
        QTest::newRow("port signed") << "tcp://host:+80" << false << 0 << "" << 0 << "";
        QTest::newRow("no host") << "rfc2217://:4001" << false << 0 << "" << 0 << "";
        // Nothing may follow the port, not even a path.
        QTest::newRow("path after") << "tcp://host:80/x" << false << 0 << "" << 0 << "";
        QTest::newRow("unknown scheme") << "telnet://host:23" << false << 0 << "" << 0 << "";
        QTest::newRow("empty") << "" << false << 0 << "" << 0 << "";
    }

    void targets()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<PortTarget> t = PortTarget::parse(text);
        QCOMPARE(t.has_value(), valid);
        if (!valid)
            return;
        QTEST(int(t->kind), "kind");
        // Network targets are checked by host and devices by path, both against the same column.
        QTEST(t->isNetwork() ? t->host : t->device, "deviceOrHost");
        QTEST(int(t->port), "port");
        QTEST(t->text(), "written");
        // Parsing the written form must give an equal target, so text() and parse stay in step.
        QCOMPARE(PortTarget::parse(t->text()), t);
    }
};

SONARELLE_TEST_MAIN(tst_PortSetup)
#include "tst_PortSetup.moc"
