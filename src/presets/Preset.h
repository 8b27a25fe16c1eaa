#pragma once

#include "processor/Protocol.h"

#include <QJsonObject>
#include <QString>

// A known set of the processor's four settings under a name, in the processor's own units (Peak Processing and
// Program Density 0 to 7 for levels 1 to 8, High and Low EQ 0 to 4 for -6 to +6 dB). The proof state is no
// setting of a preset.
struct Preset
{
    QString name;
    qint16 PP = 0;
    qint16 PD = 0;
    qint16 HQ = 0;
    qint16 LQ = 0;

    // The four settings of what the processor reported, under `name`.
    static Preset of(const QString &name, const Protocol::Reply &reported);
    // `reported` with the preset's four settings put in (the proof state stays as reported).
    Protocol::Reply over(const Protocol::Reply &reported) const;
    // Every setting within its scale (a file edited by hand may hold anything).
    bool valid() const;
    // {"name":"Night","peak_processing":3,"program_density":2,"high_eq_db":0,"low_eq_db":-3}, the settings as the
    // window shows them; only for a valid() preset.
    QJsonObject toJson() const;

    friend bool operator==(const Preset &, const Preset &) = default;
};
