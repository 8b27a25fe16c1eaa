#pragma once

#include "Preset.h"
#include "SettingTexts.h"

#include <QList>
#include <QString>

// What a recall would change: the four settings, each from what the processor last reported to the preset's.
namespace Differences {

struct Difference
{
    SettingTexts::Setting setting;
    qint16 from = 0; // as reported
    qint16 to = 0;   // the preset's

    bool changes() const { return from != to; }
    // "Peak Processing" ...
    QString name() const;
    // "4", "-3 dB", "no value"
    QString fromText() const;
    QString toText() const;
    // "Peak Processing 4 → 6" for a change, "Peak Processing stays 4" for a setting that stays.
    QString text() const;
};

// All four settings in the window's order, those that stay included.
QList<Difference> between(const Protocol::Reply &reported, const Preset &preset);
// Only those that change.
QList<Difference> changed(const Protocol::Reply &reported, const Preset &preset);
// The same between two sets of values (a change's before and after).
QList<Difference> between(const Protocol::Reply &from, const Protocol::Reply &to);
QList<Difference> changed(const Protocol::Reply &from, const Protocol::Reply &to);

} // namespace Differences
