/*
 * Runs the Qt event loop in place, sleeping until some event arrives, until the wait's condition
 * holds, its deadline passes or the caller's flag is set.
 */
#include "EventWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

bool EventWait::until(const std::function<bool()> &done, QDeadlineTimer deadline, const bool *cancelled)
{
    const auto stopped = [cancelled] { return cancelled && *cancelled; };
    // The timer wakes the loop at the deadline when nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!stopped() && !done() && !deadline.hasExpired()) {
        if (!wake.isActive())
            wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // A cancel wins even when done() also holds at the end.
    return !stopped() && done();
}
