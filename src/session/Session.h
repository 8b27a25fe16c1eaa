#pragma once

#include "history/Change.h"
#include "link/MSComm.h"
#include "link/ModemScan.h"
#include "processor/Protocol.h"
#include "session/ConnectionSettings.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class ChangeLog;

// One connection to the processor and everything done over it: the direct connect and disconnect, the modem's
// set-up, dial and hang-up, the status read, the settings write and the proof switch. It owns the port, the
// pacing delay and the processor's values, and has no widget: a window, or a program without one, drives it
// and shows what it tells through its signals.
//
// Its procedures wait by running the event loop (Delay, the modem waits, a network port's opening), so a
// caller's other handlers, and other calls into the session, may run inside them; see docs/DESIGN.md.
class Session : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Offline,    // no connection, none under way
        Opening,    // a direct connect is opening its port
        ModemSetup, // the modem's port is opened and the modem set up
        Dialing,    // the dial, until its outcome has been shown
        Online,     // connected, by cable or by a call that is up
        HangingUp,  // the modem is hung up
    };
    Q_ENUM(State)

    // The status banners the session raises; the proof banner is the proof state's (proofBlinking).
    enum class Banner { OffLine, Initializing, Dialing, Connected, Busy, NoDialtone, Hanging, Updating };
    Q_ENUM(Banner)

    // The adjustment buttons' steps.
    enum class Adjustment { PeakUp, PeakDown, DensityUp, DensityDown, HighCycle, LowCycle };

    // The processor's five values as last reported (or as stepped by an adjustment), in the reply's fields: Peak
    // Processing and Program Density 0 to 7, High and Low EQ 0 to 4, proof 0 or 1. A report may carry any digit.
    using Values = Protocol::Reply;

    using SettingsProvider = std::function<ConnectionSettings()>;

    // `settings` is asked at each moment the connect needs a setting, so that a change made meanwhile counts.
    explicit Session(SettingsProvider settings, QObject *parent = nullptr);
    ~Session() override;

    // The Connect button: connects when off line, else disconnects (a press during the hang-up of the open line
    // does nothing more).
    void Connect_Press();
    // Closes the port at once, sending nothing more: the program is ending.
    void Close();

    // The three exchanges. Each runs only on line; the window keeps them from starting inside one another.
    void Display_Update();
    void Adjust(Adjustment step);
    // Writes the four settings at once (the proof state is the processor's). `preset`: the preset recalled, for
    // the change record.
    void Write(const Values &settings, const QString &preset = {});
    void Proof();

    // Where the changes the exchanges make (Adjust, Write, Proof) are recorded, and the source they are recorded
    // under ("window", "command line"). Nothing is recorded while `log` is null, as it is at first; the log must
    // outlive the session or be taken away first. A change is recorded when its exchange has sent something, with
    // the values before, those asked, those reported at the end and whether the processor confirmed.
    void Record_Changes(const ChangeLog *log, const QString &source);

    // How the last exchange ended: the processor answered (the write: confirmed its echo; the proof switch:
    // reported the state asked for), it did not, or the line went during it.
    enum class Outcome { None, Answered, NoAnswer, LineGone };
    Outcome lastOutcome() const { return outcome_; }

    // Ends whatever is under way as a program that must stop does: a dial is abandoned (a character, then the
    // port closed), a connection is ended as Connect_Press ends it (a call hung up), an open port is closed.
    void Abandon();

    // The pacing wait of every exchange, in milliseconds on the program's clock; runs the event loop meanwhile.
    void Delay(float milliseconds);

    State state() const { return state_; }
    bool bannerShown(Banner banner) const;
    Values values() const { return {PP_Level, PD_Level, HQ_Level, LQ_Level, Proof_Flag}; }
    // The proof state the session believes the processor is in (the check mark of the window's Proof item).
    bool proofChecked() const { return proofChecked_; }
    // Everything received for the last exchange: the processor's reply as it arrived.
    QByteArray reply() const { return Rx_Buffer; }
    const MSComm &port() const { return MSComm1; }

    // Puts values in as if the processor had reported them, and shows them: for drawing the window without a
    // processor (the render command).
    void Show_Values(const Values &values);

signals:
    void stateChanged(Session::State state);
    void bannerChanged(Session::Banner banner, bool shown);
    void dialingCaptionChanged(const QString &caption);
    // Show the four values now (values()); lampsAllOn: light every lamp (off line, or no answer).
    void levelsShown();
    void lampsAllOn();
    // Whether the adjustments, the proof switch and a change of the connection settings may be started now.
    void adjustableChanged(bool enabled);
    void proofSwitchableChanged(bool enabled);
    void settingsChangeableChanged(bool enabled);
    void proofCheckedChanged(bool on);
    // The proof banner blinks (and beeps) while on.
    void proofBlinking(bool on);
    // What the modem last said, with the count of characters received.
    void readout(qint64 received, const QByteArray &line);
    void beep();
    // A message for the operator, which the window shows in a modal box (a wait runs inside it).
    void warning(const QString &title, const QString &text);
    // The line went away under the connection; warning() tells the operator once.
    void lineLost(const QString &reason);
    // A change was made and its line appended to the record; or it could not be, and `reason` says why (naming
    // the file). The change was made either way.
    void changeRecorded(const Change &change);
    void changeNotRecorded(const Change &change, const QString &reason);

private:
    friend class SessionProbe; // tests

    void setState(State state);
    void showBanner(Banner banner, bool shown);
    void Timer2_Timer();

    // The connect and disconnect
    void Direct_Connect();
    void Direct_Disconnect();
    bool Choose_Port(const QString &portText);
    MSComm::Opening Open_Port();
    void Online_Finish();
    void Offline_Finish();
    void Line_Lost(const QString &reason);

    // The line generation (MSComm::lineGeneration) is taken where a wait begins and checked after every wait
    // and every read. Line_Gone: the line it was taken on is no longer the open line (closed, lost, or closed
    // and opened again). Connect_Cancelled: that, or the connect was ended by a disconnect meanwhile.
    bool Line_Gone(quint32 line) const;
    bool Connect_Cancelled(quint32 line) const;

    // The modem dialogue. A modem wait ends on the modem's line, its bound, or Line_Gone.
    enum class Wait_End { Line, Timed_Out, Line_Gone };
    void Modem_Connect();
    bool Modem_Hangup();
    void Modem_Command(const QByteArray &command);
    Wait_End Modem_Wait(quint32 line, std::chrono::milliseconds bound, bool (*done)(QByteArrayView line));
    void Modem_status();
    void Modem_Readout();
    void Dial_Failed(Banner banner, quint32 line);

    // What the three exchanges share
    quint32 Begin_Exchange();
    void Abandon_Exchange();
    void End_Exchange();
    bool Send(quint32 line, std::initializer_list<QByteArrayView> commands, std::chrono::milliseconds wait);
    bool Take_Input(quint32 line);
    void Store_Reply(QByteArrayView reply);
    void Proof_State(bool on);
    void Data_Out();
    void Proof_Switch();

    // The change record: what a change starts from, and its line once its exchange has ended. Nothing is recorded
    // when the exchange sent nothing (the line had gone before it).
    struct Change_Start
    {
        Values before;
        quint64 sent;
    };
    Change_Start Start_Change() const;
    void Record_Change(const Change_Start &start, Change::Kind kind, const Values &asked, const QString &preset);

    SettingsProvider settings_;
    State state_ = State::Offline;
    unsigned banners_;
    bool proofChecked_ = false;
    Outcome outcome_ = Outcome::None;

    MSComm MSComm1;
    QTimer Timer2;
    qint16 Delay_Pending = 0;

    qint16 PP_Level = 0;
    qint16 PD_Level = 0;
    qint16 HQ_Level = 0;
    qint16 LQ_Level = 0;
    qint16 Proof_Flag = 0;

    const ChangeLog *Change_Log = nullptr;
    QString Change_Source;
    // Commands put on the line so far, by any exchange.
    quint64 Sent_Count = 0;

    QByteArray Rx_Buffer;
    QByteArray Tx_Settings;
    QByteArray Modem_Line;
    // What the modem waits have received, kept only as far as the line scan needs it.
    ModemScan::Scanner Modem_Scan;
    // Whether the connection under way or made is through the modem.
    bool Modem_Link = false;
    // The line the modem hang-up runs on (0: none); a press meanwhile has nothing more to do.
    quint32 Hanging_Up_Line = 0;
};
