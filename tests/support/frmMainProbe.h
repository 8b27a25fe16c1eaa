/*
 * Extends the session probe with the main window's lamps, labels, buttons, menus, timer and beep
 * counter. Built from a window, it hands that window's session to the base, so the session fields
 * and the widgets reached through one probe belong to the same window. Like its base, it holds
 * only a reference and must not outlive the window.
 */
#pragma once

#include "SessionProbe.h"

#include "history/frmHistory.h"
#include "panel/frmMain.h"

// What tests look at inside the main window: its controls, its blink timer and its session (whose fields are
// reached through SessionProbe, also under the window's probe for short).
class frmMainProbe : public SessionProbe
{
public:
    // The base gets a reference to the window's own session member, so writes through
    // SessionProbe's accessors land in the session this window drives.
    explicit frmMainProbe(frmMain &w) : SessionProbe(w.session_), w(w) {}

    Session &session() const { return w.session_; }

    // The lamp columns come back by reference, so a test can look at each lamp or change the very
    // vector the window reads.
    QVector<Lamp *> &picPP() const { return w.picPP; }
    QVector<Lamp *> &picPD() const { return w.picPD; }
    QVector<Lamp *> &picHQ() const { return w.picHQ; }
    QVector<Lamp *> &picLQ() const { return w.picLQ; }
    QVector<QLabel *> &Label1() const { return w.Label1; }
    QVector<QLabel *> &Label2() const { return w.Label2; }
    QPushButton *cmdPP_Up() const { return w.cmdPP_Up; }
    QPushButton *cmdPP_Dn() const { return w.cmdPP_Dn; }
    QPushButton *cmdPD_Up() const { return w.cmdPD_Up; }
    QPushButton *cmdPD_Dn() const { return w.cmdPD_Dn; }
    QPushButton *cmdHigh() const { return w.cmdHigh; }
    QPushButton *cmdLow() const { return w.cmdLow; }
    QPushButton *cmdConnect() const { return w.cmdConnect; }
    QPushButton *cmdExit() const { return w.cmdExit; }
    QLabel *lblNoDialtone() const { return w.lblNoDialtone; }
    QLabel *lblBusy() const { return w.lblBusy; }
    QLabel *lblInitializing() const { return w.lblInitializing; }
    QLabel *lblUpdating() const { return w.lblUpdating; }
    QLabel *lblOffLine() const { return w.lblOffLine; }
    QLabel *lblProof() const { return w.lblProof; }
    QLabel *lblHanging() const { return w.lblHanging; }
    QLabel *lblConnected() const { return w.lblConnected; }
    QLabel *lblDialing() const { return w.lblDialing; }
    ReadoutBox *picShow() const { return w.picShow; }
    QMenu *mnuFile() const { return w.mnuFile; }
    QMenu *mnuModem() const { return w.mnuModem; }
    QMenu *mnuHelpMenu() const { return w.mnuHelpMenu; }
    QAction *mnuFileSave() const { return w.mnuFileSave; }
    QAction *mnuProof() const { return w.mnuProof; }
    QAction *mnuFileExit() const { return w.mnuFileExit; }
    QAction *mnuModemSettings() const { return w.mnuModemSettings; }
    QAction *mnuPorts() const { return w.mnuPorts; }
    QAction *mnuAbout() const { return w.mnuAbout; }
    QMenu *mnuPresets() const { return w.mnuPresets; }
    QAction *mnuPresetSave() const { return w.mnuPresetSave; }
    QAction *mnuPresetsManage() const { return w.mnuPresetsManage; }
    QAction *mnuPresetsUnread() const { return w.mnuPresetsUnread; }
    // Only the preset entries come back const: a test can read and trigger them but cannot add or
    // drop entries.
    const QList<QAction *> &mnuPreset() const { return w.mnuPreset; }
    QAction *mnuHistory() const { return w.mnuHistory; }
    frmHistory *historyForm() const { return w.historyForm_; }
    QTimer &Timer1() const { return w.Timer1; }
    // This returns a reference, so a test can set the count as well as read it.
    qint16 &Beep_Count() const { return w.Beep_Count; }

private:
    frmMain &w;
};

// Overloads probe(Session&), and the argument's type picks which probe a test gets; a frmMainProbe
// also answers every session accessor.
inline frmMainProbe probe(frmMain &window)
{
    return frmMainProbe(window);
}
