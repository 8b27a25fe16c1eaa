/*
 * Converts between a preset and a processor reply. of takes the reply's four settings, and over
 * puts them back beside the reply's proof state. valid bounds each setting by its Steps top, and
 * toJson writes the values in the units the window shows.
 */
#include "Preset.h"

#include "SettingTexts.h"
#include "processor/Steps.h"

Preset Preset::of(const QString &name, const Protocol::Reply &reported)
{
    return {name, reported.PP, reported.PD, reported.HQ, reported.LQ};
}

Protocol::Reply Preset::over(const Protocol::Reply &reported) const
{
    return {PP, PD, HQ, LQ, reported.Proof};
}

bool Preset::valid() const
{
    // Both ends are included: 0 and LevelTop pass, and -1 fails.
    const auto within = [](qint16 v, qint16 top) { return v >= 0 && v <= top; };
    return within(PP, Steps::LevelTop) && within(PD, Steps::LevelTop) && within(HQ, Steps::EqTop)
           && within(LQ, Steps::EqTop);
}

QJsonObject Preset::toJson() const
{
    QJsonObject o{{QStringLiteral("name"), name}};
    const Protocol::Reply values = over({});
    for (SettingTexts::Setting s : SettingTexts::All)
        o.insert(SettingTexts::key(s), SettingTexts::shown(s, SettingTexts::valueOf(values, s)).value_or(0));
    return o;
}
