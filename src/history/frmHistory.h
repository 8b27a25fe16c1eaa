#pragma once

#include "history/ChangeLog.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// Help > Change History: every change recorded in the change record, newest first, one row each (time, source
// and preset, user, port, what changed, whether the processor confirmed it). It only reads; the record is read
// again each time the window is shown.
class frmHistory : public QDialog
{
    Q_OBJECT

public:
    enum Column { Time, Source, User, Port, What, Confirmed };

    frmHistory(QWidget *owner, const ChangeLog &log);

    // Reads the record again.
    void Refresh();
    void cmdClose_Click();

    QLabel *lblChanges;
    QTreeWidget *lstChanges;
    QLabel *lblProblem; // why the record could not be read, or how many lines were no change; hidden otherwise
    QPushButton *cmdClose;

    // The row's "Confirmed" text: "yes", or "no (no answer)", "no (line gone)".
    static QString confirmedText(const Change &change);

protected:
    void showEvent(QShowEvent *event) override;

private:
    const ChangeLog &log_;
};
