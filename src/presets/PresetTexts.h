#pragma once

#include "presets/Differences.h"

#include <QList>
#include <QString>

// What the window says about presets: the titles of its boxes, the menu's captions, the questions and messages.
namespace PresetTexts {

inline const QString PresetsTitle = QStringLiteral("Presets");
inline const QString SaveTitle = QStringLiteral("Save Current As");
inline const QString RecallTitle = QStringLiteral("Recall Preset");
inline const QString ManageTitle = QStringLiteral("Manage Presets");
inline const QString RenameTitle = QStringLiteral("Rename Preset");
inline const QString DeleteTitle = QStringLiteral("Delete Preset");
// The greyed menu item in the presets' place while their file cannot be read.
inline const QString UnreadableItem = QStringLiteral("The presets file cannot be read (see Manage...)");

// The menu item of the `number`th preset (from 1): "&1 Night" up to "&9 ...", "1&0 ...", then no access key;
// an '&' of the name shows as itself.
QString menuCaption(qsizetype number, const QString &name);
// The prompt for the name of the values now shown, `settings` as SettingTexts::settingsText words them.
QString savePrompt(const QString &settings);
// `taken`: the store's word that the name is taken.
QString replaceQuestion(const QString &taken);
// `problem`: why the presets file cannot be read, naming it.
QString replaceDamagedQuestion(const QString &problem, const QString &keptAs);
// The recall's question: every setting from what the processor last reported to the preset's, those that stay too.
QString recallQuestion(const QString &name, const QList<Differences::Difference> &settings);
QString notConfirmed(const QString &name);
QString notAdjustable(const QString &name);
QString gone(const QString &name);
QString renamePrompt(const QString &name);
QString deleteQuestion(const QString &name);

} // namespace PresetTexts
