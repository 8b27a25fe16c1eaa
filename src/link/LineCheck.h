#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

// Questions about an open line that Qt cannot answer, asked of the system directly.
namespace LineCheck {

// This program's claim on a serial device, so that no two programs of ours share a line (each would take the
// other's replies). It is held by a descriptor of its own from before the port is set up until after it closes,
// and refused at once while another opening of the device holds it: by any path to the device, from this process
// or another, whoever the user. The system's exclusive mode does not stop root, and lock files need not exist nor
// name every path to a device. Taking it touches nothing on a line already open, so a refused claim leaves the
// holder's line as it was. It goes with its descriptor, also when the program dies.
enum class Claim {
    Taken,
    Held, // by another opening of the device
    None, // the device would not open (the port's own opening then tells why), or takes no claims
};
Claim claimDevice(const QString &device, qintptr *handle);
// Gives a taken claim back; nothing for -1.
void releaseDevice(qintptr handle);

// True when the far end has gone for good: a hung-up line, a pseudo-terminal whose other side closed, an
// adapter that was pulled. A read that merely found nothing (EAGAIN) does not count.
bool isGone(qintptr handle);
// Waits until everything written has left the computer, at most `withinMs`; false when it has not by then.
bool drain(qintptr handle, int withinMs);
// Throws away what was written and has not left yet.
void discardOutput(qintptr handle);
// Whether the modem holds its carrier (DCD); empty for a port that reports no modem lines (a pseudo-terminal).
std::optional<bool> carrier(qintptr handle);
// Makes a connected TCP socket notice a peer that vanished without a word (power lost, cable cut) within about
// `limit`: keepalive probes while the line is idle, and a bound on unacknowledged data while it is not.
void watchSocket(qintptr socket, std::chrono::seconds limit);
// Makes a TCP socket acknowledge what arrives at once instead of holding the acknowledgement back. A device server
// sends each piece of the line as it comes, and with Nagle's algorithm on its side it holds the next piece until the
// last is acknowledged: a held-back acknowledgement (up to 40 ms on Linux) would delay every answer. The system
// drops back to holding them after a while, so this is asked again after every read.
void ackAtOnce(qintptr socket);

} // namespace LineCheck
