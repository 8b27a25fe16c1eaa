// The session's modem dialogue with no window: the strict emulated modem in front of the emulated processor, on
// a real pseudo-terminal paced at 2400 baud, the session, the line and the modem all on the faster test clock.
// The set-up and the dial, the status read through the call, the hang-up, failed dials, and a call that drops.
#include "CoreTestMain.h"
#include "SessionFixture.h"
#include "When.h"

#include "link/LinkTexts.h"

using Outcome = EmulatedModem::Outcome;
Q_DECLARE_METATYPE(EmulatedModem::Outcome)

namespace {

const QString DialingCaption = QString(13, u' ') + QStringLiteral("Dialing  ");

// Connects through the modem to the end of the status read; the line's record and the events cleared.
bool connected(ModemSession &f)
{
    f.session.Connect_Press();
    const bool up = f.session.state() == Session::State::Online && f.modem.callUp() && f.received.endsWith("90x");
    f.clearLine();
    f.events.clear();
    return up;
}

} // namespace

class tst_SessionModem : public QObject
{
    Q_OBJECT

private slots:
    // The set-up commands a second apart, the dial from the settings, "CONNECT": on line with a beep, and the
    // status read through the call. "Off Line" goes when the dial starts.
    void connect_data()
    {
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<bool>("tone");
        QTest::addColumn<bool>("prefixes"); // outside line 9 and call waiting *70
        QTest::addColumn<bool>("extra");    // the extra command ATX4
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("caption");

        QTest::newRow("speaker low, tone, outside line and call waiting")
            << "low" << true << true << false
            << QByteArrayLiteral("ATM1L1\rats37=6\rate0\rat%c0\rATDT9,,*70,,5551234\r")
            << DialingCaption + "9,,*70,,5551234";
        QTest::newRow("speaker off, pulse, extra command")
            << "off" << false << false << true << QByteArrayLiteral("ATM0\rats37=6\rate0\rat%c0\rATX4\rATDP5551234\r")
            << DialingCaption + "5551234";
        QTest::newRow("speaker loud") << "loud" << true << false << false
                                      << QByteArrayLiteral("ATM1L3\rats37=6\rate0\rat%c0\rATDT5551234\r")
                                      << DialingCaption + "5551234";
        QTest::newRow("no speaker option: no speaker command")
            << "none" << true << false << false << QByteArrayLiteral("ats37=6\rate0\rat%c0\rATDT5551234\r")
            << DialingCaption + "5551234";
    }

    void connect()
    {
        QFETCH(QString, speaker);
        QFETCH(bool, tone);
        QFETCH(bool, prefixes);
        QFETCH(bool, extra);
        QFETCH(QByteArray, line);
        QFETCH(QString, caption);
        ModemSession f;
        QVERIFY(f.started);
        ConnectionSettings &s = f.settings;
        s.speakerOff = speaker == "off";
        s.speakerLow = speaker == "low";
        s.speakerLoud = speaker == "loud";
        s.toneDial = tone;
        s.outsideLine = s.callWaiting = prefixes;
        s.outsideDigits = QStringLiteral("9");
        s.waitingCode = QStringLiteral("*70");
        s.extraCommand = extra;
        s.extraCommandText = QStringLiteral("ATX4");
        f.processor.setStatus("6x1x4x0x0x");
        QStringList bannersWhileDialing;
        when([&] { return f.received.endsWith("5551234\r"); }, [&] { bannersWhileDialing = f.banners(); });

        f.session.Connect_Press();

        QCOMPARE(f.received, line + "90x");
        QCOMPARE(f.of("state"), (QStringList{"ModemSetup", "Dialing", "Online"}));
        QCOMPARE(f.of("caption"), QStringList{caption});
        QCOMPARE(bannersWhileDialing, QStringList{"Dialing"});
        QVERIFY(f.modem.callUp());
        QVERIFY(f.session.port().PortOpen());
        // The modem's line as the dial wait last saw it: the wait ends on "CONNECT", and on a paced line the
        // speed may still be on its way.
        QVERIFY2(f.last("readout").section(u' ', 1).startsWith("CONNECT"), qPrintable(f.last("readout")));
        // One beep for the call, one for the status read through it.
        QCOMPARE(f.of("beep").size(), 2);
        QCOMPARE(SessionFixture::levels(f.session.values()), "6 1 4 0 0");
        QCOMPARE(f.banners(), QStringList{"Connected"});
        QCOMPARE(f.last("adjustable"), "on");
        QCOMPARE(f.last("proofSwitchable"), "on");
        QCOMPARE(f.last("settingsChangeable"), "off");
        QCOMPARE(f.of("warning"), QStringList());
    }

    // The settings are asked for when each is needed: a change made during the set-up still reaches the extra
    // command and the dial, while the speaker command has gone already.
    void settingsChangedDuringTheSetUp()
    {
        ModemSession f;
        f.settings.speakerLow = true;
        when([&] { return f.received.endsWith("ats37=6\r"); },
             [&] {
                 f.settings.speakerLow = false;
                 f.settings.speakerOff = true;
                 f.settings.extraCommand = true;
                 f.settings.extraCommandText = QStringLiteral("ATX4");
                 f.settings.outsideLine = true;
                 f.settings.outsideDigits = QStringLiteral("9");
                 f.settings.phoneNumber = QStringLiteral("5559876");
             });

        f.session.Connect_Press();

        QCOMPARE(f.received, QByteArrayLiteral("ATM1L1\rats37=6\rate0\rat%c0\rATX4\rATDT9,,5559876\r90x"));
        QCOMPARE(f.of("caption"), QStringList{DialingCaption + "9,,5559876"});
        QCOMPARE(f.session.state(), Session::State::Online);
    }

    // The hang-up: the escape after its silence, "ATH", "ATZ", and the modem's OK; the port closed, one beep.
    // A second press meanwhile has nothing more to do.
    void hangUp()
    {
        ModemSession f;
        QVERIFY(connected(f));
        when([&] { return f.received.contains("+++"); }, [&] { f.session.Connect_Press(); });

        f.session.Connect_Press();

        QCOMPARE(f.received, QByteArrayLiteral("+++ATH\rATZ\r"));
        QCOMPARE(f.of("state"), (QStringList{"HangingUp", "Offline"}));
        QVERIFY(f.timeOf("banner Hanging on") >= 0);
        QVERIFY(!f.session.port().PortOpen());
        QVERIFY(!f.modem.callUp());
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.last("readout").section(u' ', 1), "OK");
        QCOMPARE(f.of("beep").size(), 1);
        QCOMPARE(f.of("lampsAllOn").size(), 1);
        QCOMPARE(f.last("settingsChangeable"), "on");
        QCOMPARE(f.of("warning"), QStringList());
        // Nothing could be adjusted or switched from the moment "Hanging Up" showed.
        QCOMPARE(f.lastBefore("adjustable", "banner Hanging on"), "off");
        QCOMPARE(f.lastBefore("proofSwitchable", "banner Hanging on"), "off");
    }

    // A dial that fails shows its banner for three seconds (on the session's clock), then goes off line with no
    // beep and no message. The port stays open; the next connect opens it anew and gets through.
    void failedDial_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("caption"); // the modem's word where the dialing banner stood, if any

        QTest::newRow("BUSY") << Outcome::Busy << "Busy" << QString();
        QTest::newRow("NO DIALTONE") << Outcome::NoDialtone << "NoDialtone" << QString();
        QTest::newRow("NO CARRIER") << Outcome::NoCarrier << "Dialing" << QString(13, u' ') + "NO CARRIER";
    }

    void failedDial()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, banner);
        QFETCH(QString, caption);
        constexpr double rate = 20;
        ModemSession f(ModemSession::shortRing(outcome), rate);

        f.session.Connect_Press();

        QCOMPARE(f.of("state"), (QStringList{"ModemSetup", "Dialing", "Offline"}));
        const qint64 shown = caption.isEmpty() ? f.timeOf("banner " + banner + " on") : f.timeOf("caption " + caption);
        QVERIFY(shown >= 0);
        const qint64 hidden = f.timeOf("banner " + banner + " off");
        QVERIFY2(hidden - shown >= 3000 / rate * 0.9, qPrintable(QString::number(hidden - shown)));
        QVERIFY(f.timeOf("state Offline") >= hidden);
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.of("lampsAllOn").size(), 1);
        QCOMPARE(f.of("beep").size(), 0);
        QCOMPARE(f.of("warning"), QStringList());
        QVERIFY(f.session.port().PortOpen());
        QVERIFY(!f.received.contains("90x"));

        const quint32 before = f.session.port().lineGeneration();
        f.modem.options.dial = Outcome::Connect;
        f.events.clear();
        QVERIFY(connected(f));
        QCOMPARE(f.session.port().lineGeneration(), before + 2); // closed, then opened again
    }

    // The call drops: the line is lost once, told in one CONNECTION LOST message, the session goes off line
    // with the port closed, and the readout ends with what ended the call. The next press is a new call.
    void callDropped_data()
    {
        QTest::addColumn<int>("afterReplies");
        QTest::addColumn<int>("afterMs"); // after CONNECT, on the modem's clock
        QTest::addColumn<bool>("idle");   // dropped by hand, with no exchange running

        QTest::newRow("after the processor's reply to the status read") << 1 << 0 << false;
        QTest::newRow("while the status read settles") << 0 << 1000 << false;
        QTest::newRow("on line, no exchange running") << 0 << 0 << true;
    }

    void callDropped()
    {
        QFETCH(int, afterReplies);
        QFETCH(int, afterMs);
        QFETCH(bool, idle);
        EmulatedModem::Options options = ModemSession::shortRing();
        options.dropAfterReplies = afterReplies;
        options.dropAfterMs = afterMs;
        ModemSession f(options);

        f.session.Connect_Press();
        if (idle) {
            QCOMPARE(f.session.state(), Session::State::Online);
            f.modem.dropCarrier();
        }
        QTRY_COMPARE(f.session.state(), Session::State::Offline);
        // The port looks at its line twice a second by itself: time for a second report, were there one.
        QTest::qWait(int(Pacing::LineWatch.count()) + 100);

        const QStringList lost = f.of("lineLost");
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().contains(LinkTexts::NoCarrierSaid), qPrintable(lost.first()));
        QCOMPARE(f.of("warning"), QStringList{LinkTexts::LineLostTitle + ": " + LinkTexts::lineLost(lost.first())});
        QCOMPARE(f.of("state").last(), "Offline");
        QCOMPARE(f.of("state").count("Offline"), 1);
        QVERIFY(!f.session.port().PortOpen());
        QCOMPARE(f.banners(), QStringList{"OffLine"});
        QCOMPARE(f.last("readout").section(u' ', 1), "NO CARRIER");
        QCOMPARE(f.last("adjustable"), "off");
        QCOMPARE(f.last("proofSwitchable"), "off");
        QCOMPARE(f.last("settingsChangeable"), "on");
        QCOMPARE(f.of("lampsAllOn").size(), 1);

        f.modem.options.dropAfterReplies = 0;
        f.modem.options.dropAfterMs = 0;
        f.clearLine();
        f.events.clear();
        f.session.Connect_Press();
        QVERIFY2(f.received.contains("ATDT5551234\r") && f.received.endsWith("90x"), f.received.constData());
        QCOMPARE(f.session.state(), Session::State::Online);
        QCOMPARE(f.of("warning"), QStringList());
    }
};

SONARELLE_CORE_TEST_MAIN(tst_SessionModem)
#include "tst_SessionModem.moc"
