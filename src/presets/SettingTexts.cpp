/*
 * Converts between the processor's digits for the four settings, the figures the operator sees
 * (levels 1 to 8 and dB steps), the JSON keys and the labels. It also words whole replies. shown()
 * picks the dB scale or the level scale by setting. fromShown() inverts it by working out a digit
 * and accepting it only if shown() gives the same figure back, so the two stay in step. A digit
 * outside its scale does not fail: it comes back as nothing and is worded "no value".
 */
#include "SettingTexts.h"

#include <QStringList>

namespace SettingTexts {

namespace {

QString signedDb(int db)
{
    // Only positive figures get a sign added here; 0 gives "0 dB" and -3 gives "-3 dB" from the
    // number itself.
    return db > 0 ? QStringLiteral("+%1 dB").arg(db) : QStringLiteral("%1 dB").arg(db);
}

bool inDecibels(Setting s)
{
    return s == Setting::High || s == Setting::Low;
}

} // namespace

QString name(Setting s)
{
    switch (s) {
    case Setting::Peak: return QStringLiteral("Peak Processing");
    case Setting::Density: return QStringLiteral("Program Density");
    case Setting::High: return QStringLiteral("High EQ");
    case Setting::Low: return QStringLiteral("Low EQ");
    }
    return {};
}

qint16 valueOf(const Protocol::Reply &values, Setting s)
{
    switch (s) {
    case Setting::Peak: return values.PP;
    case Setting::Density: return values.PD;
    case Setting::High: return values.HQ;
    case Setting::Low: return values.LQ;
    }
    return 0;
}

void setValue(Protocol::Reply &values, Setting s, qint16 v)
{
    switch (s) {
    case Setting::Peak: values.PP = v; break;
    case Setting::Density: values.PD = v; break;
    case Setting::High: values.HQ = v; break;
    case Setting::Low: values.LQ = v; break;
    }
}

std::optional<int> levelShown(qint16 v)
{
    return v >= 0 && v <= 7 ? std::optional<int>(v + 1) : std::nullopt;
}

std::optional<int> decibelsShown(qint16 v)
{
    // Each digit is a 3 dB step from -6: 0 gives -6, 2 gives 0, 4 gives +6.
    return v >= 0 && v <= 4 ? std::optional<int>(v * 3 - 6) : std::nullopt;
}

std::optional<bool> proofShown(qint16 v)
{
    return v == 0 || v == 1 ? std::optional<bool>(v == 1) : std::nullopt;
}

std::optional<int> shown(Setting s, qint16 v)
{
    return inDecibels(s) ? decibelsShown(v) : levelShown(v);
}

std::optional<qint16> fromShown(Setting s, int figure)
{
    // A dB figure that is not a multiple of 3 becomes -1 and is refused. Otherwise +3 gives (3 +
    // 6) / 3 = 3, -6 gives 0, and level 5 gives 4.
    const int v = inDecibels(s) ? (figure % 3 == 0 ? (figure + 6) / 3 : -1) : figure - 1;
    // The 0..7 bound alone would admit dB digits 5 to 7; the round trip rejects them. For example,
    // figure 9 gives digit 5, and decibelsShown(5) is nothing rather than 9.
    if (v < 0 || v > 7 || shown(s, qint16(v)) != figure)
        return std::nullopt;
    return qint16(v);
}

QLatin1StringView key(Setting s)
{
    switch (s) {
    case Setting::Peak: return QLatin1StringView("peak_processing");
    case Setting::Density: return QLatin1StringView("program_density");
    case Setting::High: return QLatin1StringView("high_eq_db");
    case Setting::Low: return QLatin1StringView("low_eq_db");
    }
    return {};
}

QString valueText(Setting s, qint16 v)
{
    const std::optional<int> figure = shown(s, v);
    return !figure ? QStringLiteral("no value") : inDecibels(s) ? signedDb(*figure) : QString::number(*figure);
}

QString settingsText(const Protocol::Reply &values)
{
    QStringList parts;
    for (Setting s : All)
        parts << name(s) + u' ' + valueText(s, valueOf(values, s));
    return parts.join(QStringLiteral(", "));
}

QString settingsAndProofText(const Protocol::Reply &values)
{
    const std::optional<bool> proof = proofShown(values.Proof);
    return settingsText(values) + QStringLiteral(", proof mode ")
           + (!proof   ? QStringLiteral("unknown")
              : *proof ? QStringLiteral("on")
                       : QStringLiteral("off"));
}

} // namespace SettingTexts
