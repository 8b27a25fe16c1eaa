#pragma once

#include "processor/Protocol.h"

#include <QString>

#include <optional>

// The settings as the window and the command line show them: Peak Processing and Program Density as levels 1 to 8,
// High and Low EQ in dB (-6 to +6). A reply may carry any digit: a value outside its scale shows as "no value".
namespace SettingTexts {

enum class Setting { Peak, Density, High, Low };

// The four settings in the order the window shows them.
inline constexpr Setting All[] = {Setting::Peak, Setting::Density, Setting::High, Setting::Low};

// "Peak Processing", "Program Density", "High EQ", "Low EQ".
QString name(Setting s);
// The setting's value in `values`, in the processor's units.
qint16 valueOf(const Protocol::Reply &values, Setting s);
void setValue(Protocol::Reply &values, Setting s, qint16 v);

// The figure shown: 0..7 gives 1..8; 0..4 gives -6..+6 (dB); the proof digit gives off/on. Nothing for a value
// outside its scale.
std::optional<int> levelShown(qint16 v);
std::optional<int> decibelsShown(qint16 v);
std::optional<bool> proofShown(qint16 v);
std::optional<int> shown(Setting s, qint16 v);
// The other way: the value in the processor's units of a figure shown; nothing for a figure the scale lacks.
std::optional<qint16> fromShown(Setting s, int figure);
// The setting's key in JSON: "peak_processing", "program_density", "high_eq_db", "low_eq_db".
QLatin1StringView key(Setting s);

// "4", "+3 dB", "-6 dB", "0 dB", or "no value".
QString valueText(Setting s, qint16 v);
// "Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB"
QString settingsText(const Protocol::Reply &values);
// The same followed by ", proof mode on|off|unknown".
QString settingsAndProofText(const Protocol::Reply &values);

} // namespace SettingTexts
