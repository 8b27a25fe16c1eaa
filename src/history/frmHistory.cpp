#include "frmHistory.h"

#include "panel/Fonts.h"
#include "panel/ProgramIcon.h"
#include "panel/Twips.h"
#include "panel/WindowGrey.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

template <typename Control>
Control *place(Control *control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::rect(left, top, width, height));
    return control;
}

} // namespace

frmHistory::frmHistory(QWidget *owner, const ChangeLog &log) : QDialog(owner), log_(log)
{
    setWindowTitle(QStringLiteral("Change History"));
    setWindowIcon(ProgramIcon::icon());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::size(12000, 5400));
    setFont(Fonts::font(Fonts::Face::MSSansSerif, 8.25));
    paintWindowGrey(this);

    lstChanges = place(new QTreeWidget(this), 120, 390, 11760, 3960);
    lstChanges->setAccessibleName(QStringLiteral("Changes, newest first"));
    lstChanges->setRootIsDecorated(false);
    lstChanges->setUniformRowHeights(true);
    lstChanges->setAllColumnsShowFocus(true);
    lstChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstChanges->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Source"), QStringLiteral("User"),
                                 QStringLiteral("Port"), QStringLiteral("Change"), QStringLiteral("Confirmed")});
    const int widths[] = {1900, 2000, 1000, 700, 4600};
    for (int c = 0; c < int(std::size(widths)); ++c)
        lstChanges->setColumnWidth(c, Twips::px(widths[c]));
    lstChanges->header()->setStretchLastSection(true);
    lblChanges =
        place(new QLabel(QStringLiteral("&Changes made to the processor, newest first:"), this), 120, 120, 11760, 255);
    lblChanges->setBuddy(lstChanges);
    lblProblem = place(new QLabel(this), 120, 4440, 10440, 735);
    lblProblem->setWordWrap(true);
    lblProblem->setAccessibleName(QStringLiteral("Change record"));
    lblProblem->hide();
    cmdClose = place(new QPushButton(QStringLiteral("&Close"), this), 10680, 4800, 1200, 375);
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
    const ChangeLog::Reading reading = log_.read();
    lstChanges->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(reading.changes.size());
    for (const Change &c : reading.changes) {
        auto *row = new QTreeWidgetItem(
            QStringList{c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c.sourceText(), c.user,
                        c.target.isEmpty() ? c.port : QStringLiteral("%1 (%2)").arg(c.port, c.target), c.whatText(),
                        confirmedText(c)});
        row->setToolTip(Time, c.timeText());
        row->setToolTip(What, c.whatText());
        rows.append(row);
    }
    lstChanges->addTopLevelItems(rows);
    if (!rows.isEmpty())
        lstChanges->setCurrentItem(rows.first());

    QStringList notes;
    if (!reading.problem.isEmpty())
        notes << reading.problem;
    if (reading.skipped > 0)
        notes << QStringLiteral("%1 line(s) of %2 are no change record and are left out.")
                     .arg(reading.skipped)
                     .arg(log_.path());
    lblProblem->setText(notes.join(u' '));
    lblProblem->setVisible(!notes.isEmpty());
}

void frmHistory::showEvent(QShowEvent *event)
{
    Refresh();
    QDialog::showEvent(event);
}

void frmHistory::cmdClose_Click()
{
    hide();
}
