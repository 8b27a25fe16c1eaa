// The window's part of the change record: its changes recorded under "window" from start-up, a change that could
// not be recorded told once, and Help > Change History.
#include "panel/frmMain.h"

#include "app/Desktop.h"
#include "history/frmHistory.h"

#include <QTimer>

void frmMain::Record_Changes()
{
    session_.Record_Changes(&changeLog_, QStringLiteral("window"));
    connect(&session_, &Session::changeNotRecorded, this, [this](const Change &, const QString &reason) {
        if (changeNotRecordedTold_)
            return;
        changeNotRecordedTold_ = true;
        // Told after the handler that made the change has returned, so that nothing waits on the box.
        QTimer::singleShot(0, this, [this, reason] {
            Desktop::current().warn(this, QStringLiteral("Change History"),
                                    QStringLiteral("The record of changes has a fault: %1 The "
                                                   "changes are still made; this is told only once.")
                                        .arg(reason));
        });
    });
}

void frmMain::mnuHistory_Click()
{
    if (!historyForm_)
        historyForm_ = new frmHistory(this, changeLog_);
    // Showing it reads the record (frmHistory::showEvent); one open already is read again here.
    if (historyForm_->isVisible())
        historyForm_->Refresh();
    historyForm_->show();
    historyForm_->raise();
    historyForm_->activateWindow();
}
