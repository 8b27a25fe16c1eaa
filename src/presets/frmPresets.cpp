/*
 * A dialog that lists the store's presets in menu order and renames, deletes and moves them. It
 * keeps no list of its own. Each action calls the store, which works on the file, and then
 * Changed() reloads the list from the file, chooses a preset by name and emits presetsChanged so
 * the owner can rebuild its menu. The store is held by reference, so it must outlive the dialog.
 * When the file cannot be read, its problem shows in a label under the list.
 */
#include "frmPresets.h"

#include "app/Desktop.h"
#include "panel/DialogLook.h"
#include "panel/Twips.h"
#include "presets/PresetName.h"
#include "presets/PresetTexts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

frmPresets::frmPresets(QWidget *owner, PresetStore &store) : QDialog(owner), store_(store)
{
    dressDialog(this, PresetTexts::ManageTitle, 5400, 3660);

    lstPresets = Twips::place(new QListWidget(this), 120, 390, 3720, 2700);
    lstPresets->setAccessibleName(QStringLiteral("Presets"));
    lblPresets = Twips::place(new QLabel(QStringLiteral("&Presets, in the menu's order:"), this), 120, 120, 3720, 255);
    lblPresets->setBuddy(lstPresets);
    lblProblem = Twips::place(new QLabel(this), 120, 3150, 5160, 435);
    lblProblem->setWordWrap(true);
    lblProblem->setAccessibleName(QStringLiteral("Presets file"));
    lblProblem->hide();

    cmdRename = Twips::place(new QPushButton(QStringLiteral("&Rename..."), this), 3960, 390, 1320, 375);
    cmdDelete = Twips::place(new QPushButton(QStringLiteral("&Delete"), this), 3960, 840, 1320, 375);
    cmdUp = Twips::place(new QPushButton(QStringLiteral("Move &Up"), this), 3960, 1290, 1320, 375);
    cmdDown = Twips::place(new QPushButton(QStringLiteral("Move Do&wn"), this), 3960, 1740, 1320, 375);
    cmdClose = Twips::place(new QPushButton(QStringLiteral("&Close"), this), 3960, 2715, 1320, 375);
    setTabOrder(lstPresets, cmdRename);
    setTabOrder(cmdRename, cmdDelete);
    setTabOrder(cmdDelete, cmdUp);
    setTabOrder(cmdUp, cmdDown);
    setTabOrder(cmdDown, cmdClose);

    connect(lstPresets, &QListWidget::currentRowChanged, this, &frmPresets::Buttons_Enable);
    connect(lstPresets, &QListWidget::itemActivated, this, &frmPresets::cmdRename_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmPresets::cmdRename_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPresets::cmdDelete_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmPresets::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmPresets::cmdDown_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPresets::cmdClose_Click);
    Buttons_Enable();
}

void frmPresets::Refresh()
{
    // The chosen name is read before the list is cleared, so the same preset is chosen again even
    // when another program has reordered the file.
    const QString was = chosen();
    const PresetStore::Listing listing = store_.read();
    problem_ = listing.problem;
    lblProblem->setText(problem_);
    lblProblem->setVisible(!problem_.isEmpty());
    lstPresets->clear();
    for (const Preset &p : listing.presets) {
        lstPresets->addItem(p.name);
        if (PresetName::same(p.name, was))
            lstPresets->setCurrentRow(lstPresets->count() - 1);
    }
    // When the old choice is gone, the first preset is chosen. An empty list leaves row -1, which
    // turns every action button off.
    if (lstPresets->currentRow() < 0 && lstPresets->count() > 0)
        lstPresets->setCurrentRow(0);
    Buttons_Enable();
}

QString frmPresets::chosen() const
{
    const QListWidgetItem *item = lstPresets->currentItem();
    return item ? item->text() : QString();
}

void frmPresets::Buttons_Enable()
{
    const int row = lstPresets->currentRow();
    cmdRename->setEnabled(row >= 0);
    cmdDelete->setEnabled(row >= 0);
    // Move Up needs a row above and Move Down a row below, so with one preset both stay off.
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row >= 0 && row < lstPresets->count() - 1);
}

void frmPresets::cmdRename_Click()
{
    const QString from = chosen();
    if (from.isEmpty())
        return;
    QString name = from;
    for (;;) {
        const std::optional<QString> typed =
            Desktop::current().askText(this, PresetTexts::RenameTitle, PresetTexts::renamePrompt(from), name);
        // Cancel, or the text left exactly as it was, ends the rename without touching the store.
        // A change of case alone differs and goes on to the store as a rename.
        if (!typed || *typed == from)
            return;
        name = *typed;
        const PresetStore::Outcome outcome = store_.rename(from, name);
        if (outcome.ok())
            return Changed(PresetName::normalized(name));
        Desktop::current().warn(this, PresetTexts::RenameTitle, outcome.message);
        // A name that cannot be had may be typed again; anything else ends the rename.
        if (outcome.status != PresetStore::Status::BadName && outcome.status != PresetStore::Status::Duplicate)
            return Changed(from);
    }
}

void frmPresets::cmdDelete_Click()
{
    const QString name = chosen();
    if (name.isEmpty()
        || !Desktop::current().askYesNo(this, PresetTexts::DeleteTitle, PresetTexts::deleteQuestion(name)))
        return;
    // The row is taken before the list is refreshed, so row + 1 and row - 1 are still the
    // neighbours as shown.
    const int row = lstPresets->currentRow();
    const PresetStore::Outcome outcome = store_.remove(name);
    if (!outcome.ok())
        Desktop::current().warn(this, PresetTexts::DeleteTitle, outcome.message);
    // The one after it is chosen next, or the one before when it was the last.
    const QListWidgetItem *next = lstPresets->item(row + 1) ? lstPresets->item(row + 1) : lstPresets->item(row - 1);
    // On failure the deleted name stays chosen if it is still in the file; otherwise Refresh falls
    // back to the first row.
    Changed(outcome.ok() && next ? next->text() : name);
}

void frmPresets::cmdUp_Click()
{
    Move(-1);
}

void frmPresets::cmdDown_Click()
{
    Move(+1);
}

void frmPresets::Move(int by)
{
    const int row = lstPresets->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lstPresets->count())
        return;
    // The whole new order is built from the list as shown. The store answers NotFound when the
    // file's presets are no longer exactly these, for example after another program added one.
    QStringList names;
    for (int i = 0; i < lstPresets->count(); ++i)
        names << lstPresets->item(i)->text();
    names.move(row, to);
    const PresetStore::Outcome outcome = store_.reorder(names);
    if (!outcome.ok())
        Desktop::current().warn(this, PresetTexts::ManageTitle, outcome.message);
    // names[to] is the moved preset, so it stays chosen whether or not the store accepted the
    // order.
    Changed(names[to]);
}

void frmPresets::Changed(const QString &name)
{
    Refresh();
    // Refresh has already kept the old choice; this moves the choice to `name` when it is found,
    // and otherwise Refresh's choice stands.
    for (int i = 0; i < lstPresets->count(); ++i)
        if (PresetName::same(lstPresets->item(i)->text(), name))
            lstPresets->setCurrentRow(i);
    // Emitted after failures too, since the file may have been changed by another program and the
    // owner's menu should be reread.
    emit presetsChanged();
}

void frmPresets::cmdClose_Click()
{
    // The dialog is hidden, not destroyed, so the owner keeps reusing this one dialog and calls
    // Refresh each time it shows it.
    hide();
}
