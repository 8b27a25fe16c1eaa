#pragma once

#include "session/Session.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class Lamp;
class ReadoutBox;
class frmAbout;
class frmModem;
class frmPorts;

// The program's main window: the lamps, the buttons, the banners and the menus. It shows what its Session
// tells (the connection's state, the banners, the values) and forwards the operator's presses to it; it keeps
// only what is the window's own: the proof banner's blink and the dialogs. Its procedures are spread over the
// subsystems they belong to:
//   src/panel     the window, its lamps, banners and handlers (frmMain.cpp, frmMain_Handlers.cpp)
//   src/app       exit and the About box (frmMain_Exit.cpp)
//   src/settings  the settings file (Restore_Data, Save_Data) and the Ports window
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: runs Draw_Form. Called once, before the window is first shown.
    void Form_Load();

    // Painting and the adjustment buttons
    void Draw_Form();
    void Peak();
    void Program();
    void High();
    void Low();
    void Displays_On();
    void ButtonHide();
    void ButtonShow();

    // Exit
    void Exit_Program();
    void cmdExit_Click();
    void mnuFileExit_Click();
    void Form_Unload();
    void mnuAbout_Click();

    // Connection and the processor
    void cmdConnect_Click();
    void cmdPP_Up_Click();
    void cmdPP_Dn_Click();
    void cmdPD_Up_Click();
    void cmdPD_Dn_Click();
    void cmdHigh_Click();
    void cmdLow_Click();
    void mnuProof_Click();
    void Timer1_Timer();

    // Connection settings
    void Restore_Data();
    void Save_Data();
    void mnuFileSave_Click();
    void mnuModemSettings_Click();
    // The modem settings dialog; made, hidden, on first use.
    frmModem &Modem();
    void mnuPorts_Click();
    // The Ports window; made, hidden, on first use.
    frmPorts &Ports();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class frmMainProbe; // tests

    // Makes the window follow the session's signals.
    void Follow_Session();
    // The connection settings as the modem settings dialog holds them now.
    ConnectionSettings Dialog_Settings();
    QLabel *Banner_Label(Session::Banner banner) const;

    // Controls
    QVector<Lamp *> picPP, picPD, picHQ, picLQ;
    // Label1: the scale labels beside the lamps, column by column (Peak Processing, Program Density, High EQ,
    // Low EQ), each from lamp 0 upward. Label2: the column headings.
    QVector<QLabel *> Label1, Label2;
    QPushButton *cmdPP_Up, *cmdPP_Dn, *cmdPD_Up, *cmdPD_Dn, *cmdHigh, *cmdLow;
    QPushButton *cmdConnect, *cmdExit;
    QLabel *lblNoDialtone, *lblBusy, *lblInitializing, *lblUpdating, *lblOffLine, *lblProof, *lblHanging, *lblConnected,
        *lblDialing;
    ReadoutBox *picShow;
    QMenu *mnuFile, *mnuModem, *mnuHelpMenu;
    QAction *mnuFileSave, *mnuProof, *mnuFileExit, *mnuModemSettings, *mnuPorts, *mnuAbout;
    QTimer Timer1;
    qint16 Beep_Count = 0;

    Session session_;

    frmModem *modemForm_ = nullptr;
    frmPorts *portsForm_ = nullptr;
    QPointer<frmAbout> aboutForm_;
};
