#pragma once

#include "presets/PresetStore.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The Manage window of the Presets menu: the presets in the menu's order, renamed, deleted and moved up or down.
// Every change is written to the store at once (it reads the file again for each); the window then shows the
// file as it is and tells the main window, whose menu follows. A file that cannot be read shows why and offers
// nothing to change. Made hidden once and kept for the whole run.
class frmPresets : public QDialog
{
    Q_OBJECT

public:
    frmPresets(QWidget *owner, PresetStore &store);

    // Reads the presets again, keeping the chosen one chosen.
    void Refresh();
    // Why the file could not be read at the last Refresh; empty when it was.
    QString problem() const { return problem_; }
    // The name of the chosen preset; empty when none is chosen.
    QString chosen() const;

    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdClose_Click();

    QLabel *lblPresets;
    QListWidget *lstPresets;
    QLabel *lblProblem;
    QPushButton *cmdRename, *cmdDelete, *cmdUp, *cmdDown, *cmdClose;

signals:
    void presetsChanged();

private:
    // The buttons that fit the choice: Rename and Delete with a choice, Up and Down where it can move.
    void Buttons_Enable();
    // Puts the preset one place up (-1) or down (+1).
    void Move(int by);
    // Refreshes, chooses `name`, and tells the main window.
    void Changed(const QString &name);

    PresetStore &store_;
    QString problem_;
};
