// The session's state, its pacing wait, and the Connect button's two ways: connect and disconnect by direct
// cable (the modem's are in ModemDialogue.cpp), the on-line and off-line finishes, and the lost line.
#include "Session.h"

#include "link/LinkTexts.h"
#include "link/Pacing.h"
#include "link/PortText.h"

#include <QCoreApplication>

#include <cmath>

using namespace LinkTexts;

namespace {
constexpr unsigned bit(Session::Banner banner)
{
    return 1U << unsigned(banner);
}
} // namespace

Session::Session(SettingsProvider settings, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), banners_(bit(Banner::OffLine))
{
    connect(&Timer2, &QTimer::timeout, this, &Session::Timer2_Timer);
    connect(&MSComm1, &MSComm::lineLost, this, &Session::Line_Lost);
}

Session::~Session() = default;

void Session::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

bool Session::bannerShown(Banner banner) const
{
    return (banners_ & bit(banner)) != 0;
}

void Session::showBanner(Banner banner, bool shown)
{
    banners_ = shown ? banners_ | bit(banner) : banners_ & ~bit(banner);
    emit bannerChanged(banner, shown);
}

void Session::Delay(float milliseconds)
{
    // One tick per wait, on time: Timer2_Timer stops it anyway, and a coarse timer could add up to 5% to a wait.
    Timer2.setSingleShot(true);
    Timer2.setTimerType(Qt::PreciseTimer);
    // nearbyint rounds a half to the even neighbour (2.5 gives 2, 3.5 gives 4).
    Timer2.setInterval(Pacing::scaled(std::nearbyint(milliseconds)));
    Delay_Pending = -1;
    Timer2.start();
    // Sleeps until the next event (the tick, a click, arriving data) instead of spinning. A Delay nested in a
    // handler that this loop runs re-arms Timer2, and its tick ends this wait too.
    // Timer2_Timer, run from processEvents, clears the flag.
    // cppcheck-suppress knownConditionTrueFalse
    while (Delay_Pending == -1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Session::Timer2_Timer()
{
    Delay_Pending = 0;
    Timer2.stop();
}

void Session::Connect_Press()
{
    if (state_ == State::Offline) {
        Modem_Link = settings_().useModem;
        setState(Modem_Link ? State::ModemSetup : State::Opening);
        emit settingsChangeableChanged(true);
        emit proofSwitchableChanged(false);
        showBanner(Banner::Dialing, false);
        if (Modem_Link)
            Modem_Connect();
        else
            Direct_Connect();
    } else if (Hanging_Up_Line == 0 || Line_Gone(Hanging_Up_Line)) {
        // The disconnect ends the connection that was made, whatever the settings say by now.
        if (Modem_Link) {
            // A hang-up whose line was lost leaves the session to the report of the loss.
            if (Modem_Hangup())
                Offline_Finish();
        } else {
            Direct_Disconnect();
        }
    }
}

void Session::Close()
{
    if (MSComm1.PortOpen())
        MSComm1.PortOpen(false);
}

void Session::Direct_Connect()
{
    if (!Choose_Port(settings_().directPort))
        return Offline_Finish();
    // A port still open on another device (the modem's, after a failed dial) is not the one chosen.
    if (MSComm1.PortOpen() && MSComm1.openDevice() != MSComm::deviceName(MSComm1.CommPort()))
        MSComm1.PortOpen(false);
    MSComm1.Settings(PortSettings);
    if (!MSComm1.PortOpen()) {
        switch (Open_Port()) {
        case MSComm::Opening::Opened: break;
        case MSComm::Opening::Failed: return Offline_Finish();
        case MSComm::Opening::Cancelled: return; // the disconnect that cancelled it has put the session off line
        }
        showBanner(Banner::Connected, true);
        showBanner(Banner::OffLine, false);
    }
    Online_Finish();
}

// Writes the port that a port box names to CommPort; a text that names no port is refused with a message.
bool Session::Choose_Port(const QString &portText)
{
    const std::optional<int> n = portFromText(portText);
    if (!n) {
        emit warning(PortErrorTitle, noPort(portText));
        return false;
    }
    MSComm1.CommPort(*n);
    return true;
}

// Opens the chosen port; one that will not open is reported with the device and the system's reason. A network
// port is waited for with the event loop running: a disconnect meanwhile cancels the opening, which is no
// failure to report.
MSComm::Opening Session::Open_Port()
{
    const MSComm::Opening opening = MSComm1.Open();
    if (opening == MSComm::Opening::Failed)
        emit warning(PortErrorTitle, MSComm1.openFailure());
    return opening;
}

void Session::Direct_Disconnect()
{
    showBanner(Banner::Connected, false);
    if (MSComm1.PortOpen())
        MSComm1.PortOpen(false);
    Offline_Finish();
}

void Session::Online_Finish()
{
    setState(State::Online);
    emit settingsChangeableChanged(false);
    emit proofSwitchableChanged(true);
    Display_Update();
}

void Session::Offline_Finish()
{
    setState(State::Offline);
    emit proofSwitchableChanged(false);
    emit settingsChangeableChanged(true);
    showBanner(Banner::Updating, false); // it stands in front of "Off Line"
    showBanner(Banner::OffLine, true);
    emit proofBlinking(false);
    emit lampsAllOn();
    emit adjustableChanged(false);
}

// The line went away under an open port (the port is already closed): the same off-line look as a
// disconnect, and one message that says so. Whatever was waiting on that line when it went ends without
// touching the state, so this is the one place that puts the session off line. A port left open with no
// connection under way (the modem's, after a failed dial) is no connection lost; nor is one after which a newer
// line has been opened.
void Session::Line_Lost(const QString &reason)
{
    if (state_ == State::Offline || MSComm1.PortOpen())
        return;
    if (MSComm1.callEnded()) {
        // The readout shows what ended the call, as it shows what ended a dial.
        Modem_Scan.append(QByteArrayLiteral("\r\n") + ModemScan::NoCarrier.toByteArray() + QByteArrayLiteral("\r\n"));
        Modem_status();
        Modem_Readout();
    }
    for (Banner banner : {Banner::Connected, Banner::Updating, Banner::Initializing, Banner::Dialing, Banner::Hanging,
                          Banner::Busy, Banner::NoDialtone})
        showBanner(banner, false);
    Offline_Finish();
    emit lineLost(reason);
    emit warning(LineLostTitle, LinkTexts::lineLost(reason));
}

// The port was closed (a disconnect, a lost line) or closed and opened again since `line` was taken: whatever
// the waiting procedure would still do belongs to a line that is no longer there.
bool Session::Line_Gone(quint32 line) const
{
    return MSComm1.lineGeneration() != line;
}

// A disconnect (or a disconnect and a new connect) ran inside one of the connect's waits: the connect that was
// waiting has nothing more to do.
bool Session::Connect_Cancelled(quint32 line) const
{
    return state_ == State::Offline || Line_Gone(line);
}

void Session::Show_Values(const Values &values)
{
    PP_Level = values.PP;
    PD_Level = values.PD;
    HQ_Level = values.HQ;
    LQ_Level = values.LQ;
    Proof_Flag = values.Proof;
    Proof_State(Proof_Flag == 1);
    emit levelsShown();
}
