#pragma once

#include <QDeadlineTimer>

#include <functional>

namespace EventWait {

// Runs the event loop until done() holds, the deadline passes or *cancelled is set (by a handler run meanwhile);
// true when done() holds and nothing cancelled the wait. The window stays live meanwhile, as in every other wait
// of the program.
bool until(const std::function<bool()> &done, QDeadlineTimer deadline, const bool *cancelled = nullptr);

} // namespace EventWait
