#pragma once

#include <QString>

// The rules for a preset's name: trimmed, not empty, at most MaxLength characters, unique regardless of case.
namespace PresetName {

inline constexpr qsizetype MaxLength = 40;

// The name as it is kept: without the spaces around it.
QString normalized(const QString &name);
// Why `name` (as typed) cannot name a preset, in one sentence; empty when it can.
QString problem(const QString &name);
// Whether two names name the same preset (trimmed, case ignored).
bool same(const QString &a, const QString &b);

} // namespace PresetName
