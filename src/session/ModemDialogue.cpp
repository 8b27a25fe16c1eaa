// The modem dialogue: set the modem up, dial, wait for its result; and hang it up again.
#include "Session.h"

#include "link/DialString.h"
#include "link/LinkTexts.h"
#include "link/Pacing.h"

#include <QCoreApplication>

using namespace LinkTexts;

namespace {
const QByteArray CR = QByteArrayLiteral("\r");
const QByteArray Escape = QByteArrayLiteral("+++");
const QByteArray HangUp = QByteArrayLiteral("ATH");
const QByteArray Reset = QByteArrayLiteral("ATZ");
const QList<QByteArray> SetUp{QByteArrayLiteral("ats37=6"), QByteArrayLiteral("ate0"), QByteArrayLiteral("at%c0")};

bool isOk(QByteArrayView line)
{
    return ModemScan::endsWithOk(line);
}

bool endsDial(QByteArrayView line)
{
    return ModemScan::dialOutcome(line).result != ModemScan::DialResult::None;
}
} // namespace

void Session::Modem_Connect()
{
    showBanner(Banner::Initializing, true);
    const QString portText = settings_().modemPort;
    if (MSComm1.PortOpen())
        MSComm1.PortOpen(false);
    if (!Choose_Port(portText)) {
        showBanner(Banner::Initializing, false);
        return Offline_Finish();
    }
    quint32 line = MSComm1.lineGeneration();
    // A disconnect during one of the waits below has hung up and put the session off line: the connect takes
    // its own banners down and does nothing more.
    const auto cancelled = [this, &line] {
        if (!Connect_Cancelled(line))
            return false;
        showBanner(Banner::Initializing, false);
        showBanner(Banner::Dialing, false);
        return true;
    };
    Delay(Pacing::ModemPortWait.count());
    if (cancelled())
        return;
    MSComm1.Settings(PortSettings);
    Delay(Pacing::ModemPortWait.count());
    if (cancelled())
        return;
    switch (Open_Port()) {
    case MSComm::Opening::Opened: break;
    case MSComm::Opening::Failed: showBanner(Banner::Initializing, false); return Offline_Finish();
    case MSComm::Opening::Cancelled: cancelled(); return;
    }
    line = MSComm1.lineGeneration();

    ConnectionSettings settings = settings_();
    QList<QByteArray> commands;
    const QByteArray speaker =
        DialString::speakerCommand(settings.speakerOff, settings.speakerLow, settings.speakerLoud);
    if (!speaker.isEmpty())
        commands << speaker;
    commands << SetUp;
    for (const QByteArray &command : std::as_const(commands)) {
        Modem_Command(command);
        if (cancelled())
            return;
    }
    settings = settings_();
    if (settings.extraCommand) {
        Modem_Command(settings.extraCommandText.toLatin1());
        if (cancelled())
            return;
    }

    settings = settings_();
    const QString prefixes = DialString::dialPrefixes(settings.outsideLine, settings.outsideDigits,
                                                      settings.callWaiting, settings.waitingCode);
    showBanner(Banner::OffLine, false);
    emit dialingCaptionChanged(DialString::dialingBanner(prefixes, settings.phoneNumber));
    showBanner(Banner::Initializing, false);
    setState(State::Dialing);
    showBanner(Banner::Dialing, true);

    MSComm1.Output(DialString::dialString(settings.toneDial, prefixes, settings.phoneNumber));
    // The answers to the set-up commands are of no interest; the dial's result is.
    MSComm1.InBufferCount(0);
    Rx_Buffer.clear();
    Modem_Scan.clear();
    const Wait_End end = Modem_Wait(line, Pacing::DialWaitLimit, endsDial);
    if (cancelled() || end == Wait_End::Line_Gone)
        return;

    showBanner(Banner::Dialing, false);
    if (end == Wait_End::Timed_Out) {
        // Any character makes a modem that is still dialing give up the call; dropping the line (DTR) does it
        // only for a modem that heeds DTR.
        MSComm1.Output(CR);
        MSComm1.PortOpen(false);
        showBanner(Banner::OffLine, true);
        Offline_Finish();
        emit warning(ModemErrorTitle, dialTimedOut(portText, Pacing::DialWaitLimit));
        return;
    }

    const ModemScan::DialOutcome outcome = ModemScan::dialOutcome(Modem_Line);
    switch (outcome.result) {
    case ModemScan::DialResult::Connected:
        showBanner(Banner::Connected, true);
        emit beep();
        MSComm1.watchCall(true);
        return Online_Finish();
    case ModemScan::DialResult::Busy: return Dial_Failed(Banner::Busy, line);
    case ModemScan::DialResult::NoDialtone: return Dial_Failed(Banner::NoDialtone, line);
    case ModemScan::DialResult::Failed:
        // The modem's own word, where the dialing banner stood.
        emit dialingCaptionChanged(QStringLiteral("             ") + QString::fromLatin1(outcome.word));
        return Dial_Failed(Banner::Dialing, line);
    case ModemScan::DialResult::None: break;
    }
}

void Session::Abandon()
{
    switch (state_) {
    case State::ModemSetup:
    case State::Dialing:
        // As the dial's bound ends it: any character makes a dialing modem give up the call.
        if (MSComm1.PortOpen())
            MSComm1.Output(CR);
        Close();
        showBanner(Banner::Initializing, false);
        showBanner(Banner::Dialing, false);
        return Offline_Finish();
    case State::Opening:
    case State::Online: return Connect_Press();
    case State::HangingUp: return;       // under way, and bounded
    case State::Offline: return Close(); // the modem's port after a failed dial
    }
}

// Shows why the dial failed for a while, then goes off line. The port stays open: the modem is back in its
// command state, and the next connect closes and reopens the port. When the line went during the banner's
// time, whoever closed it (a disconnect, the report of a lost line) has put the session off line already, and
// a connect may have been made since: the banner goes and nothing else is touched.
void Session::Dial_Failed(Banner banner, quint32 line)
{
    showBanner(banner, true);
    Delay(Pacing::ModemBannerTime.count());
    showBanner(banner, false);
    if (Line_Gone(line))
        return;
    showBanner(Banner::OffLine, true);
    Offline_Finish();
}

// Hangs the modem up and closes its port. False when the line was lost on the way: the session is then left to
// the report of the loss (and to any connection made since).
bool Session::Modem_Hangup()
{
    if (!MSComm1.PortOpen())
        return true;
    const quint32 line = MSComm1.lineGeneration();
    Hanging_Up_Line = line;
    setState(State::HangingUp);
    // The call ends here: the modem's "NO CARRIER" for "ATH" is no loss.
    MSComm1.watchCall(false);
    showBanner(Banner::Connected, false);
    showBanner(Banner::Updating, false);
    emit adjustableChanged(false);
    // Nothing may talk to the processor through a modem that is being hung up.
    emit proofSwitchableChanged(false);
    showBanner(Banner::Hanging, true);

    Wait_End end = Wait_End::Line_Gone;
    // A modem takes "+++" as its escape only after a silence (its S12, a second) counted from the end of the
    // last character on the wire, and the last exchange may have ended just now: what was written must have
    // left the port before the silence starts, and the wait keeps a margin. The same holds after "+++".
    if (MSComm1.drain())
        Delay(Pacing::ModemEscapeSilence.count());
    if (!Line_Gone(line)) {
        MSComm1.Output(Escape);
        if (MSComm1.drain())
            Delay(Pacing::ModemGuardTime.count());
    }
    if (!Line_Gone(line)) {
        Modem_Command(HangUp);
        MSComm1.InBufferCount(0);
    }
    if (!Line_Gone(line))
        Modem_Command(Reset);
    if (!Line_Gone(line)) {
        // The scan goes on from what was received before (the last processor reply); the modem's leading
        // line end parts the two.
        Modem_Scan.clear();
        Modem_Scan.append(Rx_Buffer);
        end = Modem_Wait(line, Pacing::HangupWaitLimit, isOk);
    }
    if (Hanging_Up_Line == line)
        Hanging_Up_Line = 0;
    if (end == Wait_End::Line_Gone)
        return false;

    showBanner(Banner::Hanging, false);
    if (MSComm1.PortOpen())
        MSComm1.PortOpen(false);
    if (end == Wait_End::Line)
        emit beep();
    else
        emit warning(ModemErrorTitle, hangupUnconfirmed(Pacing::HangupWaitLimit));
    return true;
}

// Sends one command to the modem, with its CR, and gives the modem a second for it.
void Session::Modem_Command(const QByteArray &command)
{
    if (!MSComm1.PortOpen())
        return;
    MSComm1.Output(command + CR);
    Delay(Pacing::ModemCommandWait.count());
}

// Reads the modem's answers as they arrive until `done` accepts its latest line, the port goes, or the
// bound runs out. The wait sleeps until something happens: arriving text, a click, the bound's tick.
Session::Wait_End Session::Modem_Wait(quint32 line, std::chrono::milliseconds bound, bool (*done)(QByteArrayView line))
{
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, [&timedOut] { timedOut = true; });
    limit.start(Pacing::scaled(double(bound.count())));
    for (;;) {
        QCoreApplication::processEvents(MSComm1.InBufferCount() == 0 ? QEventLoop::WaitForMoreEvents
                                                                     : QEventLoop::AllEvents);
        if (Line_Gone(line))
            return Wait_End::Line_Gone;
        if (MSComm1.InBufferCount() != 0) {
            Modem_Scan.append(MSComm1.Input());
            Modem_status();
            Modem_Readout();
            if (done(Modem_Line))
                return Wait_End::Line;
        }
        if (timedOut)
            return Wait_End::Timed_Out;
    }
}

void Session::Modem_status()
{
    Modem_Line = Modem_Scan.line();
}

void Session::Modem_Readout()
{
    emit readout(Modem_Scan.received(), Modem_Line);
}
