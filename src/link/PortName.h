#pragma once

#include <QString>

#include <optional>
#include <system_error>

// What "COM n" means on this computer: what the symbolic link com<n> in the given folder points to (a USB
// adapter, the device emulator's line, or the address of a serial device server, see PortTarget), and the n-th
// built-in port, /dev/ttyS<n-1>, when there is no such link. On Windows it would be the port COMn itself; those
// two branches have never been built or tested.
namespace PortName {

// The device path or the network address (PortTarget's text form) that port n stands for.
QString device(int n, const QString &linkFolder);
// The n-th built-in port, what port n is when nothing else is named for it: /dev/ttyS<n-1>.
QString builtIn(int n);
// The entry com<n> in the folder, where the link for port n is kept.
QString path(int n, const QString &linkFolder);
// The target of the link com<n> exactly as it is written, relative or not; empty when there is no link or it
// cannot be read, with the system's reason in *error when asked for.
std::optional<QString> link(int n, const QString &linkFolder, std::error_code *error = nullptr);
// "COM n", as the operator knows the port.
QString label(int n);

} // namespace PortName
