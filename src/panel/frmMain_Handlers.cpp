// The window's side of the connection: the presses it hands to the session, and how it follows what the
// session tells (the Connect button's caption, the banners, the lamps, the enabled controls, the messages).
#include "frmMain.h"

#include "Lamp.h"
#include "ReadoutBox.h"
#include "app/Desktop.h"
#include "link/LinkTexts.h"
#include "link/Pacing.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

// Ties each session signal to the widget that shows it. Qt runs a signal's slots in the order they
// were connected, so on stateChanged the Connect caption is set before Presets_Enable runs.
void frmMain::Follow_Session()
{
    connect(&session_, &Session::stateChanged, this, [this](Session::State state) {
        // Every state other than Offline shows the disconnect caption.
        cmdConnect->setText(state == Session::State::Offline ? LinkTexts::ConnectCaption
                                                             : LinkTexts::DisconnectCaption);
    });
    // Each banner is shown or hidden on its own, so only the session decides which of them are
    // visible together.
    connect(&session_, &Session::bannerChanged, this,
            [this](Session::Banner banner, bool shown) { Banner_Label(banner)->setVisible(shown); });
    connect(&session_, &Session::dialingCaptionChanged, lblDialing, &QLabel::setText);
    connect(&session_, &Session::stateChanged, this, &frmMain::Presets_Enable);
    connect(&session_, &Session::levelsShown, this, [this] {
        Peak();
        Program();
        High();
        Low();
        // Set before Presets_Enable, which depends on whether values are shown, because Save
        // Current As needs them.
        valuesShown_ = true;
        Presets_Enable();
    });
    connect(&session_, &Session::lampsAllOn, this, [this] {
        Displays_On();
        // With every lamp lit no reading is shown, so saving the current values stops being
        // offered.
        valuesShown_ = false;
        Presets_Enable();
    });
    connect(&session_, &Session::adjustableChanged, this, [this](bool enabled) {
        if (enabled)
            ButtonShow();
        else
            ButtonHide();
    });
    connect(&session_, &Session::proofSwitchableChanged, mnuProof, &QAction::setEnabled);
    connect(&session_, &Session::proofCheckedChanged, mnuProof, &QAction::setChecked);
    connect(&session_, &Session::settingsChangeableChanged, mnuModemSettings, &QAction::setEnabled);
    connect(&session_, &Session::proofBlinking, this, [this](bool on) {
        if (on) {
            // The banner is lit at once and Timer1_Timer then flips it. Stopping also hides it, so
            // it never stays lit after proof mode ends.
            Timer1.start();
            lblProof->show();
        } else {
            Timer1.stop();
            lblProof->hide();
        }
    });
    connect(&session_, &Session::readout, this, [this](qint64 received, const QByteArray &line) {
        // Clearing first leaves only the newest count and line. Latin-1 maps every byte to one
        // character, so no reply byte is dropped or refused.
        picShow->Cls();
        picShow->Print(QString::number(received));
        picShow->Print(QString::fromLatin1(line));
    });
    connect(&session_, &Session::beep, this, [] { Desktop::current().beep(); });
    connect(&session_, &Session::warning, this,
            [this](const QString &title, const QString &text) { Desktop::current().warn(this, title, text); });
}

QLabel *frmMain::Banner_Label(Session::Banner banner) const
{
    switch (banner) {
    case Session::Banner::OffLine: return lblOffLine;
    case Session::Banner::Initializing: return lblInitializing;
    case Session::Banner::Dialing: return lblDialing;
    case Session::Banner::Connected: return lblConnected;
    case Session::Banner::Busy: return lblBusy;
    case Session::Banner::NoDialtone: return lblNoDialtone;
    case Session::Banner::Hanging: return lblHanging;
    case Session::Banner::Updating: return lblUpdating;
    }
    // Reached only for a value outside the enumeration, which falls back to the Off Line label.
    return lblOffLine;
}

void frmMain::cmdConnect_Click()
{
    session_.Connect_Press();
}

// The adjustment buttons only name a change; the lamps move only when the session answers with
// levelsShown.
void frmMain::cmdPP_Up_Click()
{
    session_.Adjust(Session::Adjustment::PeakUp);
}

void frmMain::cmdPP_Dn_Click()
{
    session_.Adjust(Session::Adjustment::PeakDown);
}

void frmMain::cmdPD_Up_Click()
{
    session_.Adjust(Session::Adjustment::DensityUp);
}

void frmMain::cmdPD_Dn_Click()
{
    session_.Adjust(Session::Adjustment::DensityDown);
}

void frmMain::cmdHigh_Click()
{
    session_.Adjust(Session::Adjustment::HighCycle);
}

void frmMain::cmdLow_Click()
{
    session_.Adjust(Session::Adjustment::LowCycle);
}

void frmMain::mnuProof_Click()
{
    session_.Proof();
}

// The proof banner blinks, and every fifth blink beeps, while the processor is in proof mode.
void frmMain::Timer1_Timer()
{
    // A hidden banner is shown and a shown one is hidden.
    lblProof->setVisible(lblProof->isHidden());
    // With BlinkTicksPerBeep at N, ticks 1 to N-1 only blink, and tick N also beeps and resets the
    // count, so the cycle repeats.
    if (++Beep_Count >= Pacing::BlinkTicksPerBeep) {
        Desktop::current().beep();
        Beep_Count = 0;
    }
}
