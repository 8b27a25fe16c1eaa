#pragma once

#include "Request.h"

#include <QTextStream>

namespace Ctl {

// Runs the request as the window would: connects (by cable, or the modem's set-up and dial), reads the status,
// runs the command's exchange, and disconnects (a call hung up). Data goes to `out`, messages to `err`, and
// progress too when `progress`. Returns the exit status.
int run(const Request &request, QTextStream &out, QTextStream &err, bool progress);

} // namespace Ctl
