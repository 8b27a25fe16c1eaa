#pragma once

#include "Request.h"

#include <QByteArray>
#include <QString>

// What a run found, and the forms it is told in: a line for a person, a JSON object, a monitoring check's line,
// the node exporter's text.
namespace Ctl {

struct Reading
{
    QString port;   // "COM 1"
    QString target; // what COM n stands for: a device, or a device server's address
    bool modem = false;
    bool answered = false; // the processor's values are known
    Session::Values values;
    QByteArray reply;   // the processor's text as received
    double seconds = 0; // from the start of the connect to the values (or to the failure)
    QString preset;     // the preset saved or recalled
};

// "COM 1 (direct cable): Peak Processing 4, Program Density 6, High EQ 0 dB, Low EQ -3 dB, proof mode off"
QString text(const Reading &r);
// One object; its keys are only ever added to. A value the window could not show is null; reply keeps it.
// `error`: why the command failed, when it did.
QByteArray json(const Reading &r, const QString &error = {});
// The figures for the textfile collector: sonarelle_up, and the settings only when the processor answered.
QByteArray prometheus(const Reading &r);

// A monitoring check's outcome: its status (0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN) and its one line.
struct Check
{
    int status = 3;
    QString line;
};
// `failure`: why the processor could not be read (empty when it was).
Check check(const Reading &r, const std::optional<Settings> &expect, const QString &failure);
Check unknown(const QString &why);

} // namespace Ctl
