#pragma once

#include "PortTarget.h"
#include "ServerCertificate.h"

#include <optional>

// Fetches what the device server at a TLS address presents, without trusting it and without sending it a byte of
// the line: the Ports window shows it to ask whether to trust it, and `sonarelle-ctl trust` prints it.
//
// This computer's certificate (ClientIdentity) is offered when one exists, so that a server that checks clients
// completes the handshake.
namespace TlsProbe {

// Connects, completes the TLS handshake and closes again, bounded by Pacing::NetworkConnectLimit (5 s), with
// the event loop running meanwhile (as a network line's opening does). The result's pin is judged against the
// trust store in the data folder. Empty when the target is not a TLS address, the server cannot be reached or
// the handshake fails; *error then says why, as a reason that ends a sentence (LinkTexts' form: no capital, no
// full stop).
std::optional<ServerCertificate> fetch(const PortTarget &target, QString *error);

} // namespace TlsProbe
