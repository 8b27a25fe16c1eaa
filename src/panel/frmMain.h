#pragma once

#include "history/ChangeLog.h"
#include "presets/PresetStore.h"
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
class frmHistory;
class frmModem;
class frmPorts;
class frmPresets;

// The program's main window: the lamps, the buttons, the banners and the menus. It shows what its Session
// tells (the connection's state, the banners, the values) and forwards the operator's presses to it; it keeps
// only what is the window's own: the proof banner's blink and the dialogs. Its procedures are spread over the
// subsystems they belong to:
//   src/panel     the window, its lamps, banners and handlers (frmMain.cpp, frmMain_Handlers.cpp)
//   src/app       exit and the About box (frmMain_Exit.cpp)
//   src/settings  the settings file (Restore_Data, Save_Data) and the Ports window
//   src/presets   the Presets menu: save, recall, the Manage window (frmMain_Presets.cpp)
//   src/history   the change record and Help > Change History (frmMain_History.cpp)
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

    // Presets
    void mnuPresetSave_Click();
    // Asks, showing what the preset changes, then writes its four settings in one settings write.
    void Preset_Recall(const QString &name);
    void mnuPresetsManage_Click();
    // The Manage window; made, hidden, on first use.
    frmPresets &PresetsManager();
    // The menu's items again from the presets file; `report`: tell the operator, once, when it cannot be read.
    void Presets_Fill(bool report);

    // The change record
    void mnuHistory_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class frmMainProbe; // tests

    // Makes the window follow the session's signals.
    void Follow_Session();
    // The connection settings as the modem settings dialog holds them now.
    ConnectionSettings Dialog_Settings();
    QLabel *Banner_Label(Session::Banner banner) const;
    // Save Current As: on line, with the processor's values shown.
    void Presets_Enable();
    // The change record, at start-up: every change the window makes is recorded under "window".
    void Record_Changes();
    // Tells once why the presets file could not be read; a file read again resets it.
    void Presets_Problem(const QString &problem);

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
    QMenu *mnuFile, *mnuModem, *mnuPresets, *mnuHelpMenu;
    QAction *mnuFileSave, *mnuProof, *mnuFileExit, *mnuModemSettings, *mnuPorts, *mnuAbout;
    // The Presets menu: Save Current As, one item per preset (mnuPreset, in the order saved), Manage; in their place
    // while the presets file cannot be read, the greyed mnuPresetsUnread.
    QAction *mnuPresetSave, *mnuPresetsUnread, *mnuPresetsManage;
    QList<QAction *> mnuPreset;
    QAction *mnuHistory;
    QTimer Timer1;
    qint16 Beep_Count = 0;

    // Outlives the session, which appends to it.
    ChangeLog changeLog_;
    Session session_;
    PresetStore presets_;
    // What the window has told of the presets file (empty: nothing), and whether a change could not be recorded.
    QString presetsProblemTold_;
    bool changeNotRecordedTold_ = false;
    bool valuesShown_ = false;

    frmModem *modemForm_ = nullptr;
    frmPorts *portsForm_ = nullptr;
    frmPresets *presetsForm_ = nullptr;
    QPointer<frmAbout> aboutForm_;
    QPointer<frmHistory> historyForm_;
};
