#pragma once

#include <QString>
#include <QTextStream>

namespace Ctl {

// `sonarelle-ctl trust`: what the TLS device server of COM n presents, on `out`; with a fingerprint, the
// certificate pinned for its address when it is the one presented, and within its dates. Returns the exit
// status (Request.h's Exit).
int trust(int port, const QString &fingerprint, QTextStream &out, QTextStream &err);

} // namespace Ctl
