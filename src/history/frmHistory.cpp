/*
 * A dialog that lists the change record newest first, laid out in twips. Refresh reads both record
 * files through ChangeLog::read, rebuilds every row, and shows under the list the read problem or
 * the count of skipped lines. showEvent calls Refresh each time the dialog is shown. Close only
 * hides the dialog, so the same object can be shown again.
 */
#include "frmHistory.h"

#include "panel/DialogLook.h"
#include "panel/Twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

frmHistory::frmHistory(QWidget *owner, const ChangeLog &log) : QDialog(owner), log_(log)
{
    // Sizes are in twips; Twips::place and Twips::px convert them to pixels.
    dressDialog(this, QStringLiteral("Change History"), 12000, 5400);

    lstChanges = Twips::place(new QTreeWidget(this), 120, 390, 11760, 3960);
    lstChanges->setAccessibleName(QStringLiteral("Changes, newest first"));
    lstChanges->setRootIsDecorated(false);
    lstChanges->setUniformRowHeights(true);
    lstChanges->setAllColumnsShowFocus(true);
    lstChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstChanges->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Source"), QStringLiteral("User"),
                                 QStringLiteral("Port"), QStringLiteral("Change"), QStringLiteral("Confirmed")});
    // Five widths for six columns: the last one, Confirmed, takes the rest of the width through
    // setStretchLastSection.
    const int widths[] = {1900, 2000, 1000, 700, 4600};
    for (int c = 0; c < int(std::size(widths)); ++c)
        lstChanges->setColumnWidth(c, Twips::px(widths[c]));
    lstChanges->header()->setStretchLastSection(true);
    lblChanges = Twips::place(new QLabel(QStringLiteral("&Changes made to the processor, newest first:"), this), 120,
                              120, 11760, 255);
    // The label's "&C" mnemonic moves focus to the list.
    lblChanges->setBuddy(lstChanges);
    lblProblem = Twips::place(new QLabel(this), 120, 4440, 10440, 735);
    lblProblem->setWordWrap(true);
    lblProblem->setAccessibleName(QStringLiteral("Change record"));
    lblProblem->hide();
    cmdClose = Twips::place(new QPushButton(QStringLiteral("&Close"), this), 10680, 4800, 1200, 375);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frmHistory::cmdClose_Click);
}

QString frmHistory::confirmedText(const Change &change)
{
    return change.confirmed() ? QStringLiteral("yes")
                              : QStringLiteral("no (%1)").arg(Change::outcomeText(change.outcome));
}

void frmHistory::Refresh()
{
    // No `since` is given, so the whole record is read from both files on each call.
    const ChangeLog::Reading reading = log_.read();
    lstChanges->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(reading.changes.size());
    for (const Change &c : reading.changes) {
        // The port column adds the target when one was recorded, for example "COM 1 (/dev/ttyS0)".
        auto *row = new QTreeWidgetItem(
            QStringList{c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c.sourceText(), c.user,
                        c.target.isEmpty() ? c.port : QStringLiteral("%1 (%2)").arg(c.port, c.target), c.whatText(),
                        confirmedText(c)});
        // The cell shows the time to the second; the tooltip shows the stored time with
        // milliseconds and offset, and the What tooltip shows text the column may cut off.
        row->setToolTip(Time, c.timeText());
        row->setToolTip(What, c.whatText());
        rows.append(row);
    }
    lstChanges->addTopLevelItems(rows);
    // Selects the newest change, which is the first row because read returns newest first.
    if (!rows.isEmpty())
        lstChanges->setCurrentItem(rows.first());

    QStringList notes;
    if (!reading.problem.isEmpty())
        notes << reading.problem;
    if (reading.skipped > 0)
        notes << QStringLiteral("%1 line(s) of %2 are no change record and are left out.")
                     .arg(reading.skipped)
                     .arg(log_.path());
    // Both notes share one label, joined by a space; the label stays hidden when there are none.
    lblProblem->setText(notes.join(u' '));
    lblProblem->setVisible(!notes.isEmpty());
}

void frmHistory::showEvent(QShowEvent *event)
{
    // Refreshes before the base class shows the dialog, so it never appears with stale rows.
    Refresh();
    QDialog::showEvent(event);
}

void frmHistory::cmdClose_Click()
{
    hide();
}
