/*
 * Builds the wording the window uses for presets: menu captions with access keys, name prompts,
 * and the questions and warnings around save, recall, rename and delete. Each text that names a
 * preset puts the name in double quotes through the one helper. The save, replace and damaged-file
 * texts instead take text the caller has already worded, such as the settings line or the store's
 * message.
 */
#include "PresetTexts.h"

#include <QStringList>

namespace PresetTexts {

namespace {

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

QString menuCaption(qsizetype number, const QString &name)
{
    // Qt reads a single '&' as the access-key marker, so each '&' in the name is doubled to show
    // as itself: "R&B" is passed as "R&&B" and still reads "R&B".
    QString shown = name;
    shown.replace(u'&', QStringLiteral("&&"));
    // Items 1 to 9 take their own digit as access key. Item 10 takes its 0 ("1&0 Night"), because
    // its 1 is already the first item's key. From 11 on there is no key.
    if (number < 10)
        return QStringLiteral("&%1 %2").arg(number).arg(shown);
    if (number == 10)
        return QStringLiteral("1&0 %1").arg(shown);
    return QStringLiteral("%1 %2").arg(number).arg(shown);
}

QString savePrompt(const QString &settings)
{
    return QStringLiteral("Save %1 as the preset named:").arg(settings);
}

QString replaceQuestion(const QString &taken)
{
    return taken + QStringLiteral(" Replace its settings with the ones shown now?");
}

QString replaceDamagedQuestion(const QString &problem, const QString &keptAs)
{
    return problem
           + QStringLiteral(" Replace it with a new file that holds only this preset? The damaged file will be kept "
                            "as %1.")
                 .arg(keptAs);
}

QString recallQuestion(const QString &name, const QList<Differences::Difference> &settings)
{
    // The empty second entry becomes a blank line between the question and the setting lines once
    // they are joined with newlines.
    QStringList lines{QStringLiteral("Recall the preset %1? From what the processor last reported:").arg(quoted(name)),
                      QString()};
    for (const Differences::Difference &d : settings)
        lines << d.text();
    return lines.join(u'\n');
}

QString notConfirmed(const QString &name)
{
    return QStringLiteral("The processor did not confirm the preset %1; the lamps show the settings it last "
                          "reported.")
        .arg(quoted(name));
}

QString notAdjustable(const QString &name)
{
    return QStringLiteral("The preset %1 was not recalled: the processor cannot be adjusted now.").arg(quoted(name));
}

QString gone(const QString &name)
{
    return QStringLiteral("There is no preset named %1 any more.").arg(quoted(name));
}

QString renamePrompt(const QString &name)
{
    return QStringLiteral("New name for the preset %1:").arg(quoted(name));
}

QString deleteQuestion(const QString &name)
{
    return QStringLiteral("Delete the preset %1?").arg(quoted(name));
}

} // namespace PresetTexts
