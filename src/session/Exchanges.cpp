// The three exchanges with the processor: the status read that follows every connect, the settings write behind
// the adjustments, and the proof switch; and the steps they share. Each attempt sends, waits and reads through
// Send and Take_Input, which check the line after every wait and every read: when it has gone, the exchange
// only takes its own banner down and ends.
#include "Session.h"

#include "history/ChangeLog.h"
#include "link/Pacing.h"
#include "link/PortName.h"
#include "processor/Protocol.h"
#include "processor/Steps.h"

#include <QCoreApplication>

void Session::Display_Update()
{
    const quint32 line = Begin_Exchange();
    showBanner(Banner::Updating, true);
    Delay(Pacing::StatusSettle.count());
    if (Line_Gone(line))
        return Abandon_Exchange();

    // Whatever came during the settling time (the tail of a modem's connect message) is not the answer.
    MSComm1.InBufferCount(0);
    Rx_Buffer.clear();
    for (int attempt = 0; attempt < Pacing::StatusAttempts; ++attempt) {
        if (!Send(line, {Protocol::StatusRequest}, Pacing::StatusReplyWait))
            return Abandon_Exchange();
        if (Protocol::replyArrived(MSComm1.InBufferCount())) {
            if (!Take_Input(line))
                return Abandon_Exchange();
            emit beep();
            break;
        }
        // A late or partial answer stays waiting and counts towards the next attempt.
        Delay(Pacing::StatusRetryWait.count());
        if (Line_Gone(line))
            return Abandon_Exchange();
    }

    if (Rx_Buffer.isEmpty()) {
        // No answer: the off-line look, while the connection itself stays up.
        outcome_ = Outcome::NoAnswer;
        End_Exchange();
        showBanner(Banner::OffLine, true);
        emit lampsAllOn();
        return;
    }

    outcome_ = Outcome::Answered;
    Store_Reply(Rx_Buffer);
    if (Proof_Flag == 1 || Proof_Flag == 0)
        Proof_State(Proof_Flag == 1);
    emit levelsShown();
    End_Exchange();
}

void Session::Adjust(Adjustment step)
{
    const Change_Start start = Start_Change();
    switch (step) {
    case Adjustment::PeakUp: PP_Level = Steps::up(PP_Level, Steps::LevelTop); break;
    case Adjustment::PeakDown: PP_Level = Steps::down(PP_Level); break;
    case Adjustment::DensityUp: PD_Level = Steps::up(PD_Level, Steps::LevelTop); break;
    case Adjustment::DensityDown: PD_Level = Steps::down(PD_Level); break;
    case Adjustment::HighCycle: HQ_Level = Steps::cycle(HQ_Level, Steps::EqTop); break;
    case Adjustment::LowCycle: LQ_Level = Steps::cycle(LQ_Level, Steps::EqTop); break;
    }
    const Values asked = values();
    Data_Out();
    Record_Change(start, Change::Kind::Adjustment, asked, {});
}

void Session::Write(const Values &settings, const QString &preset)
{
    const Change_Start start = Start_Change();
    PP_Level = settings.PP;
    PD_Level = settings.PD;
    HQ_Level = settings.HQ;
    LQ_Level = settings.LQ;
    const Values asked = values();
    Data_Out();
    Record_Change(start, preset.isEmpty() ? Change::Kind::Write : Change::Kind::Recall, asked, preset);
}

void Session::Data_Out()
{
    const quint32 line = Begin_Exchange();
    showBanner(Banner::Updating, true);
    emit adjustableChanged(false);

    outcome_ = Outcome::NoAnswer;
    const QByteArray settings = Protocol::settingsString(PP_Level, PD_Level, HQ_Level, LQ_Level);
    Tx_Settings = Protocol::settingsMessage(PP_Level, PD_Level, HQ_Level, LQ_Level);
    for (int attempt = 0; attempt < Pacing::WriteAttempts; ++attempt) {
        MSComm1.InBufferCount(0);
        Rx_Buffer.clear();
        if (!Send(line, {Protocol::WriteCommand, Tx_Settings}, Pacing::WriteReplyWait))
            return Abandon_Exchange();
        if (Protocol::replyArrived(MSComm1.InBufferCount())) {
            if (!Take_Input(line))
                return Abandon_Exchange();
            if (Protocol::echoFound(Rx_Buffer, settings)) {
                MSComm1.Output(Protocol::WriteConfirmation.toByteArray());
                emit beep();
                Store_Reply(Rx_Buffer);
                outcome_ = Outcome::Answered;
                break;
            }
        }
        Delay(Pacing::WriteRetryWait.count());
        if (Line_Gone(line))
            return Abandon_Exchange();
    }

    emit levelsShown();
    emit adjustableChanged(true);
    End_Exchange();
}

void Session::Proof()
{
    const Change_Start start = Start_Change();
    Values asked = start.before;
    asked.Proof = proofChecked_ ? 0 : 1;
    Proof_Switch();
    Record_Change(start, Change::Kind::Proof, asked, {});
}

void Session::Proof_Switch()
{
    // The check mark is the belief of the processor's state; the switch asks for the other one.
    const qint16 wanted = proofChecked_ ? 0 : 1;
    const QByteArrayView command = wanted == 1 ? Protocol::ProofOnCommand : Protocol::ProofOffCommand;

    const quint32 line = Begin_Exchange();
    emit adjustableChanged(false);
    if (wanted == 1)
        showBanner(Banner::Updating, true);

    outcome_ = Outcome::NoAnswer;
    for (int attempt = 0; attempt < Pacing::ProofAttempts; ++attempt) {
        MSComm1.InBufferCount(0);
        Rx_Buffer.clear();
        if (!Send(line, {command}, Pacing::ProofReplyWait))
            return Abandon_Exchange();
        for (int poll = 0; poll < Pacing::ProofPolls && !Protocol::replyArrived(MSComm1.InBufferCount()); ++poll)
            if (!Send(line, {Protocol::StatusRequest}, Pacing::ProofReplyWait))
                return Abandon_Exchange();
        if (!Take_Input(line))
            return Abandon_Exchange();
        // A short answer is no report: it must not pass for "off" and zero the settings.
        if (Protocol::proofReportFound(Rx_Buffer, wanted)) {
            Store_Reply(Rx_Buffer);
            outcome_ = Outcome::Answered;
            break;
        }
    }

    Proof_State(Proof_Flag == 1);
    emit levelsShown();
    End_Exchange();
}

// While an exchange runs, nothing may start another one: the proof switch is greyed here and the adjustments by
// each exchange. Returns the line generation the exchange runs on.
quint32 Session::Begin_Exchange()
{
    outcome_ = Outcome::None;
    emit proofSwitchableChanged(false);
    return MSComm1.lineGeneration();
}

// Whoever closed the line has already put the session off line; the exchange only takes its own banner down
// and sends, beeps and enables nothing more.
void Session::Abandon_Exchange()
{
    outcome_ = Outcome::LineGone;
    showBanner(Banner::Updating, false);
}

void Session::End_Exchange()
{
    showBanner(Banner::Updating, false);
    emit proofSwitchableChanged(true);
}

// One step of an attempt: the commands go out while the port is open, then the wait for the answer. False when
// the line the exchange runs on has gone meanwhile.
bool Session::Send(quint32 line, std::initializer_list<QByteArrayView> commands, std::chrono::milliseconds wait)
{
    for (QByteArrayView command : commands)
        if (MSComm1.PortOpen()) {
            MSComm1.Output(command.toByteArray());
            ++Sent_Count;
        }
    if (MSComm1.PortOpen())
        Delay(wait.count());
    QCoreApplication::processEvents();
    return !Line_Gone(line);
}

// Takes what has arrived into Rx_Buffer. False when taking it found the line gone.
bool Session::Take_Input(quint32 line)
{
    Rx_Buffer += MSComm1.Input();
    return !Line_Gone(line);
}

void Session::Store_Reply(QByteArrayView reply)
{
    const Protocol::Reply r = Protocol::parseReply(reply);
    PP_Level = r.PP;
    PD_Level = r.PD;
    HQ_Level = r.HQ;
    LQ_Level = r.LQ;
    Proof_Flag = r.Proof;
}

void Session::Proof_State(bool on)
{
    emit proofBlinking(on);
    proofChecked_ = on;
    emit proofCheckedChanged(on);
    emit adjustableChanged(!on);
}

void Session::Record_Changes(const ChangeLog *log, const QString &source)
{
    Change_Log = log;
    Change_Source = source;
}

Session::Change_Start Session::Start_Change() const
{
    return {values(), Sent_Count};
}

void Session::Record_Change(const Change_Start &start, Change::Kind kind, const Values &asked, const QString &preset)
{
    if (!Change_Log || Sent_Count == start.sent)
        return;
    Change c;
    c.time = QDateTime::currentDateTime();
    c.source = Change_Source;
    c.preset = preset;
    c.kind = kind;
    c.user = Change::currentUser();
    c.port = PortName::label(MSComm1.CommPort());
    c.target = MSComm::deviceName(MSComm1.CommPort());
    c.before = start.before;
    c.asked = asked;
    c.outcome = outcome_ == Outcome::Answered   ? Change::Outcome::Answered
                : outcome_ == Outcome::LineGone ? Change::Outcome::LineGone
                                                : Change::Outcome::NoAnswer;
    // Unconfirmed, the processor's settings are the last it reported.
    c.after = c.confirmed() ? values() : start.before;
    QString why;
    if (Change_Log->append(c, &why))
        emit changeRecorded(c);
    else
        emit changeNotRecorded(c, why);
}
