#pragma once

#include "Request.h"
#include "presets/Preset.h"

#include <QTextStream>

// What the command line keeps in files of the data folder rather than asks the processor: the presets and the
// record of changes.
namespace Ctl {

// preset list, preset show, preset delete and history, which open no line. Returns the exit status.
int runStored(const Request &request, QTextStream &out, QTextStream &err);

// The preset a recall or a check names, looked up before any line is opened; nothing, with the reason in
// `error`, when there is none or the presets file cannot be read.
std::optional<Preset> lookUp(const QString &name, QString *error);

// "Night: Peak Processing 3, Program Density 2, High EQ 0 dB, Low EQ -3 dB"
QString presetText(const Preset &preset);

} // namespace Ctl
