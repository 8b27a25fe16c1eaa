// The session with no window, on Direct Cable over a real pseudo-terminal with the emulated processor: the
// connect and its status read, the disconnect, ports that cannot be used, the settings write, the proof switch,
// and the connection settings read at the moment they are needed.
#include "CoreTestMain.h"
#include "SessionFixture.h"

#include "link/LinkTexts.h"

#include <QDir>
#include <QFile>

namespace {

using Adjustment = Session::Adjustment;

// The session on line after a status read that found the processor at `status`; the line's record and the
// events cleared.
struct Connected : DirectSession
{
    explicit Connected(QByteArrayView status)
    {
        started = line.started && line.processor.setStatus(status);
        session.Connect_Press();
        started = started && session.state() == Session::State::Online && session.reply().startsWith(status);
        line.received.clear();
        line.sent.clear();
        events.clear();
    }
    bool started = false;
};

const QString Missing = QStringLiteral("/nonexistent/sonarelle-tty");

// com<n> in the data folder stands for a device that does not exist, whatever serial ports this machine has.
bool linkToNothing(int n)
{
    const QString link = QDir(TestEnvironment::dataFolder()).filePath(QStringLiteral("com%1").arg(n));
    QFile::remove(link);
    return QFile::link(Missing, link);
}

} // namespace

class tst_Session : public QObject
{
    Q_OBJECT

private slots:
    // The connect opens the port and reads the status: the values as the processor reported them (any digit),
    // one beep, the proof state and the adjustments as the report says. During the read nothing else may start.
    // No answer leaves the connection up with the off-line look and nothing to adjust.
    void connectReadsTheStatus_data()
    {
        QTest::addColumn<QByteArray>("status"); // empty: the processor says nothing
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("proof");

        QTest::newRow("proof off") << QByteArrayLiteral("3x5x2x2x0x") << "3 5 2 2 0" << false;
        QTest::newRow("proof on") << QByteArrayLiteral("4x6x1x3x1x") << "4 6 1 3 1" << true;
        QTest::newRow("digits beyond the ranges") << QByteArrayLiteral("9x8x9x8x0x") << "9 8 9 8 0" << false;
        QTest::newRow("no answer") << QByteArray() << "0 0 0 0 0" << false;
    }

    void connectReadsTheStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, values);
        QFETCH(bool, proof);
        DirectSession f;
        QVERIFY(f.line.started);
        const bool answered = !status.isEmpty();
        f.line.processor.faults.silent = !answered;
        if (answered)
            QVERIFY(f.line.processor.setStatus(status));

        f.session.Connect_Press();

        QCOMPARE(f.of("state"), (QStringList{"Opening", "Online"}));
        QVERIFY(f.session.port().PortOpen());
        QCOMPARE(f.of("warning"), QStringList());
        QCOMPARE(f.line.received, answered ? QByteArrayLiteral("90x") : QByteArrayLiteral("90x").repeated(10));
        QCOMPARE(SessionFixture::levels(f.session.values()), values);
        QCOMPARE(f.session.proofChecked(), proof);
        QCOMPARE(f.last("settingsChangeable"), "off");
        QCOMPARE(f.last("proofSwitchable"), "on");
        if (answered) {
            QCOMPARE(f.session.reply(), status + "\r\n");
            QCOMPARE(f.of("beep").size(), 1);
            QCOMPARE(f.of("levels"), QStringList{values});
            QCOMPARE(f.last("proofChecked"), proof ? "on" : "off");
            QCOMPARE(f.last("proofBlinking"), proof ? "on" : "off");
            QCOMPARE(f.last("adjustable"), proof ? "off" : "on");
            QCOMPARE(f.banners(), QStringList{"Connected"});
            // Nothing could start another exchange while the read ran.
            QCOMPARE(f.lastBefore("proofSwitchable", "beep"), "off");
            QCOMPARE(f.lastBefore("adjustable", "beep"), QString());
        } else {
            QCOMPARE(f.of("beep").size(), 0);
            QCOMPARE(f.of("levels"), QStringList());
            QCOMPARE(f.of("lampsAllOn").size(), 1);
            QVERIFY(!f.of("adjustable").contains("on"));
            QCOMPARE(f.banners(), (QStringList{"OffLine", "Connected"}));
        }
    }

    // The disconnect closes the port and gives the off-line look: every lamp lit, "Off Line" alone, nothing to
    // adjust or switch, the settings changeable. It sends nothing, and leaves the belief about the processor's
    // proof mode alone (the processor keeps its mode).
    void disconnectGoesOffLine_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("after a read that found proof on") << true;
        QTest::newRow("after a read with no answer") << false;
    }

    void disconnectGoesOffLine()
    {
        QFETCH(bool, answered);
        DirectSession f;
        f.line.processor.proof = 1;
        f.line.processor.faults.silent = !answered;
        f.session.Connect_Press();
        QCOMPARE(f.session.state(), Session::State::Online);
        f.events.clear();
        f.line.received.clear();

        f.session.Connect_Press();

        QCOMPARE(f.of("state"), QStringList{"Offline"});
        QVERIFY(!f.session.port().PortOpen());
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.of("lampsAllOn").size(), 1);
        QCOMPARE(f.last("proofBlinking"), "off");
        QCOMPARE(f.last("adjustable"), "off");
        QCOMPARE(f.last("proofSwitchable"), "off");
        QCOMPARE(f.last("settingsChangeable"), "on");
        QCOMPARE(f.session.proofChecked(), answered);
        QCOMPARE(f.of("beep").size(), 0);
        QCOMPARE(f.of("warning"), QStringList());
        QTest::qWait(20);
        QCOMPARE(f.line.received, QByteArray());
    }

    // A port text that names no port, or a port whose device is missing: one message, nothing on the line, and
    // the session back off line, by either kind of connection.
    void portThatCannotBeUsed_data()
    {
        QTest::addColumn<bool>("modem");
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("first"); // the state the press went to

        const QString noDevice = LinkTexts::openFailure("COM 9", Missing, "No such file or directory");
        QTest::newRow("direct, names no port") << false << "COMX" << LinkTexts::noPort("COMX") << "Opening";
        QTest::newRow("direct, COM 0") << false << "COM 0" << LinkTexts::noPort("COM 0") << "Opening";
        QTest::newRow("direct, no such device") << false << "COM 9" << noDevice << "Opening";
        QTest::newRow("modem, names no port") << true << "COM" << LinkTexts::noPort("COM") << "ModemSetup";
        QTest::newRow("modem, no such device") << true << "COM 9" << noDevice << "ModemSetup";
    }

    void portThatCannotBeUsed()
    {
        QFETCH(bool, modem);
        QFETCH(QString, portText);
        QFETCH(QString, message);
        QFETCH(QString, first);
        DirectSession f;
        QVERIFY(linkToNothing(9));
        f.settings.useModem = modem;
        (modem ? f.settings.modemPort : f.settings.directPort) = portText;

        f.session.Connect_Press();

        QCOMPARE(f.of("warning"), QStringList{LinkTexts::PortErrorTitle + ": " + message});
        QCOMPARE(f.of("state"), (QStringList{first, "Offline"}));
        QVERIFY(!f.session.port().PortOpen());
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.of("lampsAllOn").size(), 1);
        QCOMPARE(f.last("settingsChangeable"), "on");
        QCOMPARE(f.of("beep").size(), 0);
        QTest::qWait(20);
        QCOMPARE(f.line.received, QByteArray());
    }

    // A write sends "91x", the settings message and, once the processor has echoed it, "777x". The values are
    // then the processor's, and so is what the session shows; one beep. The adjustments step one value each.
    void write_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("step"); // an adjustment, or "write" of the values in `after`
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("after"); // the processor's status afterwards

        QTest::newRow("write") << QByteArrayLiteral("3x5x2x2x0x") << "write" << QByteArrayLiteral("91x8x4x6x1x3x0x777x")
                               << QByteArrayLiteral("4x6x1x3x0x");
        QTest::newRow("peak up") << QByteArrayLiteral("3x5x2x2x0x") << "PeakUp"
                                 << QByteArrayLiteral("91x8x4x5x2x2x0x777x") << QByteArrayLiteral("4x5x2x2x0x");
        QTest::newRow("peak down") << QByteArrayLiteral("3x5x2x2x0x") << "PeakDown"
                                   << QByteArrayLiteral("91x8x2x5x2x2x0x777x") << QByteArrayLiteral("2x5x2x2x0x");
        QTest::newRow("density up") << QByteArrayLiteral("3x5x2x2x0x") << "DensityUp"
                                    << QByteArrayLiteral("91x8x3x6x2x2x0x777x") << QByteArrayLiteral("3x6x2x2x0x");
        QTest::newRow("density down") << QByteArrayLiteral("3x5x2x2x0x") << "DensityDown"
                                      << QByteArrayLiteral("91x8x3x4x2x2x0x777x") << QByteArrayLiteral("3x4x2x2x0x");
        QTest::newRow("high cycles on") << QByteArrayLiteral("3x5x2x2x0x") << "HighCycle"
                                        << QByteArrayLiteral("91x8x3x5x3x2x0x777x") << QByteArrayLiteral("3x5x3x2x0x");
        QTest::newRow("low wraps to 0") << QByteArrayLiteral("3x5x2x4x0x") << "LowCycle"
                                        << QByteArrayLiteral("91x8x3x5x2x0x0x777x") << QByteArrayLiteral("3x5x2x0x0x");
    }

    void write()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, step);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, after);
        Connected f(start);
        QVERIFY(f.started);

        if (step == "write") {
            f.session.Write({4, 6, 1, 3, 0});
        } else {
            static const QStringList steps{"PeakUp", "PeakDown", "DensityUp", "DensityDown", "HighCycle", "LowCycle"};
            QVERIFY(steps.contains(step));
            f.session.Adjust(Adjustment(steps.indexOf(step)));
        }

        // "777x" is the last thing written, and the write ends as soon as it has handed it to the port.
        QTRY_COMPARE(f.line.received, line);
        QCOMPARE(f.line.processor.status(), after);
        // The session's values as the levels events carry them: the status's digits.
        QString values;
        for (qsizetype i = 0; i < after.size(); i += 2)
            values += QChar::fromLatin1(after[i]) + QStringLiteral(" ");
        values.chop(1);
        QCOMPARE(SessionFixture::levels(f.session.values()), values);
        QCOMPARE(f.of("levels"), QStringList{values});
        QCOMPARE(f.of("beep").size(), 1);
        QCOMPARE(f.last("adjustable"), "on");
        QCOMPARE(f.last("proofSwitchable"), "on");
        QCOMPARE(f.lastBefore("adjustable", "beep"), "off");
        QCOMPARE(f.lastBefore("proofSwitchable", "beep"), "off");
        QCOMPARE(f.banners(), QStringList{"Connected"});
        QCOMPARE(f.of("warning"), QStringList());
    }

    // The values come from the processor's echo as it arrived, not from what was asked: here four characters of
    // noise come first, and the reply's positions 5, 7 and 9 hold the echo's PP, PD and HQ.
    void valuesComeFromTheEcho()
    {
        Connected f("3x5x2x2x0x");
        QVERIFY(f.started);
        f.line.processor.faults.noise = 4;

        f.session.Write({4, 6, 1, 3, 0});

        QTRY_VERIFY(f.line.received.endsWith("91x8x4x6x1x3x0x777x"));
        QCOMPARE(f.line.processor.status(), QByteArrayLiteral("4x6x1x3x0x"));
        QCOMPARE(f.session.reply(), f.line.sent);
        const Session::Values v = f.session.values();
        QCOMPARE(v.HQ, qint16(4));
        QCOMPARE(v.LQ, qint16(6));
        QCOMPARE(v.Proof, qint16(1));
        QCOMPARE(f.of("beep").size(), 1);
    }

    // A processor that never echoes: every attempt sends the whole message again, none is confirmed, no beep;
    // the values stay as asked and the adjustments come back.
    void writeNeverEchoed()
    {
        Connected f("3x5x2x2x0x");
        QVERIFY(f.started);
        f.line.processor.faults.silent = true;

        f.session.Adjust(Adjustment::PeakUp);

        QCOMPARE(f.line.received, QByteArrayLiteral("91x8x4x5x2x2x0x").repeated(10));
        QCOMPARE(f.line.processor.status(), QByteArrayLiteral("4x5x2x2x0x")); // it heard, it just did not answer
        QCOMPARE(SessionFixture::levels(f.session.values()), "4 5 2 2 0");
        QCOMPARE(f.of("beep").size(), 0);
        QCOMPARE(f.last("adjustable"), "on");
        QCOMPARE(f.banners(), QStringList{"Connected"});
    }

    // The proof switch asks for the other mode ("92x" on, "93x" off); the session's belief, the blinking and the
    // adjustments follow what the processor then reports. A processor that keeps its mode is asked five times
    // and the belief stays.
    void proof_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("on"); // afterwards, in the processor and in the session

        QTest::newRow("on") << 0 << false << QByteArrayLiteral("92x") << true;
        QTest::newRow("off") << 1 << false << QByteArrayLiteral("93x") << false;
        QTest::newRow("on, processor stuck") << 0 << true << QByteArrayLiteral("92x").repeated(5) << false;
        QTest::newRow("off, processor stuck") << 1 << true << QByteArrayLiteral("93x").repeated(5) << true;
    }

    void proof()
    {
        QFETCH(int, start);
        QFETCH(bool, stuck);
        QFETCH(QByteArray, line);
        QFETCH(bool, on);
        Connected f(start == 1 ? "4x6x1x3x1x" : "4x6x1x3x0x");
        QVERIFY(f.started);
        QCOMPARE(f.session.proofChecked(), start == 1);
        f.line.processor.faults.proofStuck = stuck;

        f.session.Proof();

        QCOMPARE(f.line.received, line);
        QCOMPARE(f.line.processor.proof, on ? 1 : 0);
        QCOMPARE(f.session.proofChecked(), on);
        QCOMPARE(f.last("proofChecked"), on ? "on" : "off");
        QCOMPARE(f.last("proofBlinking"), on ? "on" : "off");
        QCOMPARE(f.last("adjustable"), on ? "off" : "on");
        QCOMPARE(f.last("proofSwitchable"), "on");
        QCOMPARE(SessionFixture::levels(f.session.values()), on ? "4 6 1 3 1" : "4 6 1 3 0");
        // "Updating" shows only while proof mode is being switched on.
        QCOMPARE(f.of("banner").contains("Updating on"), start == 0);
        QCOMPARE(f.banners(), QStringList{"Connected"});
        QCOMPARE(f.of("beep").size(), 0);
    }

    // The port is read from the settings at each connect: a change between two connects opens the other port.
    void directPortReadAtEachConnect()
    {
        DirectSession f;
        EmulatorFixture com2(true, 2);
        QVERIFY(f.line.started && com2.started);
        com2.processor.setStatus("6x1x4x0x0x");
        f.session.Connect_Press();
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
        f.session.Connect_Press();

        f.settings.directPort = QStringLiteral("COM 2");
        f.session.Connect_Press();

        QCOMPARE(f.session.port().CommPort(), 2);
        QCOMPARE(f.session.port().openDevice(), com2.emulator.device());
        QCOMPARE(com2.received, QByteArrayLiteral("90x"));
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
        QCOMPARE(SessionFixture::levels(f.session.values()), "6 1 4 0 0");
    }

    // The kind of connection is read at each press: a modem connect that fails on its port, then Direct Cable.
    void connectionKindReadAtEachPress()
    {
        DirectSession f;
        f.settings.useModem = true;
        f.settings.modemPort = QStringLiteral("COMX");
        f.session.Connect_Press();
        QCOMPARE(f.of("state"), (QStringList{"ModemSetup", "Offline"}));
        QCOMPARE(f.line.received, QByteArray());
        f.events.clear();

        f.settings.useModem = false;
        f.session.Connect_Press();

        QCOMPARE(f.of("state"), (QStringList{"Opening", "Online"}));
        QCOMPARE(f.line.received, QByteArrayLiteral("90x"));
        QCOMPARE(f.of("warning"), QStringList());
    }

    // The disconnect ends the connection that was made: a change of the connection kind while on line (the
    // settings dialog may be open) neither sends a modem's hang-up to the processor nor keeps a modem's call up.
    void disconnectFollowsTheConnectionMade()
    {
        DirectSession f;
        f.session.Connect_Press();
        QCOMPARE(f.session.state(), Session::State::Online);
        f.line.received.clear();
        f.events.clear();

        f.settings.useModem = true;
        f.session.Connect_Press();

        QCOMPARE(f.of("state"), QStringList{"Offline"});
        QVERIFY(!f.session.port().PortOpen());
        QCOMPARE(f.of("warning"), QStringList());
        QTest::qWait(20);
        QCOMPARE(f.line.received, QByteArray());
    }
};

SONARELLE_CORE_TEST_MAIN(tst_Session)
#include "tst_Session.moc"
