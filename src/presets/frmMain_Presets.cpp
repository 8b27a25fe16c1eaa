// The window's Presets menu: the current values saved under a name, a preset recalled after the operator has seen
// what it changes, and the Manage window. The presets themselves live in the store (presets.json), which the
// command line shares; the menu is read from it again each time it opens.
#include "panel/frmMain.h"

#include "app/Desktop.h"
#include "presets/Differences.h"
#include "presets/PresetName.h"
#include "presets/PresetTexts.h"
#include "presets/SettingTexts.h"
#include "presets/frmPresets.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

void frmMain::Presets_Enable()
{
    mnuPresetSave->setEnabled(session_.state() == Session::State::Online && valuesShown_);
}

void frmMain::Presets_Problem(const QString &problem)
{
    if (problem.isEmpty() || problem == presetsProblemTold_) {
        presetsProblemTold_ = problem;
        return;
    }
    presetsProblemTold_ = problem;
    Desktop::current().warn(this, PresetTexts::PresetsTitle, problem);
}

void frmMain::Presets_Fill(bool report)
{
    const PresetStore::Listing listing = presets_.read();
    if (report || listing.problem.isEmpty())
        Presets_Problem(listing.problem);

    // An item may be the one whose recall is running now: it goes once that has returned.
    for (QAction *item : std::as_const(mnuPreset)) {
        mnuPresets->removeAction(item);
        item->deleteLater();
    }
    mnuPreset.clear();
    // A file damaged after start-up is not told in a box as the menu opens: the menu says it in the presets' place.
    mnuPresetsUnread->setVisible(!listing.problem.isEmpty());
    // The items stand between the two separators after Save Current As.
    QAction *before = mnuPresetsUnread;
    const bool recallable = cmdPP_Up->isEnabled();
    for (qsizetype i = 0; i < listing.presets.size(); ++i) {
        const QString name = listing.presets[i].name;
        auto *item = new QAction(PresetTexts::menuCaption(i + 1, name), mnuPresets);
        item->setEnabled(recallable);
        connect(item, &QAction::triggered, this, [this, name] { Preset_Recall(name); });
        mnuPresets->insertAction(before, item);
        mnuPreset.append(item);
    }
}

void frmMain::mnuPresetSave_Click()
{
    const Session::Values values = session_.values();
    QString name;
    for (;;) {
        const std::optional<QString> typed = Desktop::current().askText(
            this, PresetTexts::SaveTitle, PresetTexts::savePrompt(SettingTexts::settingsText(values)), name);
        if (!typed)
            return;
        name = *typed;
        if (const QString problem = PresetName::problem(name); !problem.isEmpty()) {
            Desktop::current().warn(this, PresetTexts::SaveTitle, problem);
            continue;
        }
        const Preset preset = Preset::of(PresetName::normalized(name), values);
        PresetStore::Outcome outcome = presets_.save(preset);
        if (outcome.status == PresetStore::Status::Duplicate) {
            if (!Desktop::current().askYesNo(this, PresetTexts::SaveTitle,
                                             PresetTexts::replaceQuestion(outcome.message)))
                continue;
            outcome = presets_.save(preset, PresetStore::IfExists::Replace);
        }
        if (outcome.status == PresetStore::Status::Damaged) {
            // The question tells the reason; the file's problem needs no message of its own after it.
            const QString problem = presets_.read().problem;
            presetsProblemTold_ = problem.isEmpty() ? outcome.message : problem;
            const QString question =
                PresetTexts::replaceDamagedQuestion(presetsProblemTold_, presets_.path() + QStringLiteral(".damaged"));
            if (!Desktop::current().askYesNo(this, PresetTexts::SaveTitle, question))
                return;
            outcome = presets_.save(preset, PresetStore::IfExists::Replace, PresetStore::IfDamaged::Replace);
        }
        if (!outcome.ok())
            Desktop::current().warn(this, PresetTexts::SaveTitle, outcome.message);
        Presets_Fill(false);
        return;
    }
}

void frmMain::Preset_Recall(const QString &name)
{
    const std::optional<Preset> preset = presets_.find(name);
    if (!preset) {
        Presets_Fill(true);
        if (presetsProblemTold_.isEmpty())
            Desktop::current().warn(this, PresetTexts::RecallTitle, PresetTexts::gone(name));
        return;
    }
    const Session::Values before = session_.values();
    if (!Desktop::current().askYesNo(this, PresetTexts::RecallTitle,
                                     PresetTexts::recallQuestion(preset->name, Differences::between(before, *preset))))
        return;
    // The line may have gone, or an exchange begun, while the question was open.
    if (!cmdPP_Up->isEnabled()) {
        Desktop::current().warn(this, PresetTexts::RecallTitle, PresetTexts::notAdjustable(preset->name));
        return;
    }
    session_.Write(preset->over(before), preset->name);
    if (session_.lastOutcome() == Session::Outcome::NoAnswer) {
        // Without the echo the processor's settings are those it last reported: the lamps go back to them.
        session_.Show_Values(before);
        Desktop::current().warn(this, PresetTexts::RecallTitle, PresetTexts::notConfirmed(preset->name));
    }
}

void frmMain::mnuPresetsManage_Click()
{
    frmPresets &f = PresetsManager();
    f.Refresh();
    Presets_Problem(f.problem());
    f.show();
    f.raise();
    f.activateWindow();
}

frmPresets &frmMain::PresetsManager()
{
    if (!presetsForm_) {
        presetsForm_ = new frmPresets(this, presets_);
        connect(presetsForm_, &frmPresets::presetsChanged, this, [this] { Presets_Fill(false); });
    }
    return *presetsForm_;
}
