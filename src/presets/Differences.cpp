/*
 * Compares two sets of processor settings one setting at a time, in SettingTexts::All's order.
 * between lists every setting with its before and after; changed keeps only those that differ. The
 * preset overloads first lay the preset over the reported reply, so the proof state never counts
 * as a difference.
 */
#include "Differences.h"

namespace Differences {

QString Difference::name() const
{
    return SettingTexts::name(setting);
}

QString Difference::fromText() const
{
    return SettingTexts::valueText(setting, from);
}

QString Difference::toText() const
{
    return SettingTexts::valueText(setting, to);
}

QString Difference::text() const
{
    // With from 4 and to 6 the result reads "Peak Processing 4 → 6"; when both are 4 it reads
    // "Peak Processing stays 4", and only the from side is shown.
    return changes() ? QStringLiteral("%1 %2 → %3").arg(name(), fromText(), toText())
                     : QStringLiteral("%1 stays %2").arg(name(), fromText());
}

QList<Difference> between(const Protocol::Reply &from, const Protocol::Reply &to)
{
    QList<Difference> all;
    for (SettingTexts::Setting s : SettingTexts::All)
        all.append({s, SettingTexts::valueOf(from, s), SettingTexts::valueOf(to, s)});
    return all;
}

QList<Difference> changed(const Protocol::Reply &from, const Protocol::Reply &to)
{
    QList<Difference> some = between(from, to);
    some.removeIf([](const Difference &d) { return !d.changes(); });
    return some;
}

QList<Difference> between(const Protocol::Reply &reported, const Preset &preset)
{
    return between(reported, preset.over(reported));
}

QList<Difference> changed(const Protocol::Reply &reported, const Preset &preset)
{
    return changed(reported, preset.over(reported));
}

} // namespace Differences
