#pragma once

#include <QObject>

#include <functional>

// What the command line asks of the system that Qt does not offer: SIGINT and SIGTERM told on the event loop, and
// whether the error stream is a terminal.
namespace Interrupt {

// From now on, SIGINT and SIGTERM run `handler` with the signal's number from the event loop (inside whichever
// wait runs it), instead of ending the program where it stands; until `context` is gone.
void watch(QObject *context, std::function<void(int)> handler);
// The last of those signals received, 0 when none.
int received();
bool stderrIsTerminal();

} // namespace Interrupt
