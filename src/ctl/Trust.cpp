/*
 * Reports the TLS certificate that a port's device server presents and, when given a fingerprint,
 * pins it for that server's address. The port must map to a TLS target; otherwise nothing is
 * fetched. TlsProbe fetches the certificate and its checks against the system's authorities and
 * the trust store, and the details are printed on `out`. Pinning in TrustStore happens only when
 * the given fingerprint equals the presented one and the certificate is within its dates. Each
 * refusal goes to `err` with its own exit status.
 */
#include "Trust.h"

#include "Request.h"
#include "link/MSComm.h"
#include "link/PortName.h"
#include "link/TlsProbe.h"
#include "link/TlsTexts.h"
#include "link/TrustStore.h"

namespace Ctl {

namespace {

// A trust store that could not be consulted is reported before any pin state, since the pin
// comparison then means nothing; Differs also names the fingerprint that is pinned now.
QString pinState(const ServerCertificate &c)
{
    if (!c.storeTrouble.isEmpty())
        return QStringLiteral("unknown: ") + c.storeTrouble;
    switch (c.pin) {
    case ServerCertificate::Pin::None: return QStringLiteral("no");
    case ServerCertificate::Pin::Matches: return QStringLiteral("yes, this certificate");
    case ServerCertificate::Pin::Differs:
        return QStringLiteral("ANOTHER certificate, %1: the server's certificate changed, or someone is in the middle")
            .arg(c.pinnedFingerprint);
    }
    return {};
}

} // namespace

int trust(int port, const QString &fingerprint, QTextStream &out, QTextStream &err)
{
    const QString label = PortName::label(port);
    const QString address = MSComm::deviceName(port);
    // Parsing yields nothing for an address it does not understand, such as a local device name,
    // and plain TCP targets parse with tls false; both are refused here.
    const std::optional<PortTarget> target = PortTarget::parse(address);
    if (!target || !target->tls) {
        err << "sonarelle-ctl: " << label << " (" << address
            << ") is no TLS address: trust takes a port that stands for rfc2217+tls://host:port or "
               "tcp+tls://host:port."
            << Qt::endl;
        return BadRequest;
    }
    QString why;
    // On failure `why` holds the reason, printed as is.
    const std::optional<ServerCertificate> c = TlsProbe::fetch(*target, &why);
    if (!c) {
        err << "sonarelle-ctl: " << label << " (" << address << "): " << why << '.' << Qt::endl;
        return LineNotHad;
    }
    out << label << " (" << address << ") presents:\n"
        << "  SHA-256 fingerprint: " << c->fingerprint << '\n'
        << "  subject: " << c->subject << '\n'
        << "  issuer: " << c->issuer << '\n'
        << "  valid from " << TlsTexts::utcMinute(c->notBefore) << " to " << TlsTexts::utcMinute(c->notAfter)
        << (c->current() ? QString() : QStringLiteral(" (OUT OF DATE)")) << '\n'
        << "  valid for " << target->host
        << " under the system's certificate authorities: " << (c->validForHost ? "yes" : "no") << '\n'
        << "  pinned: " << pinState(*c) << Qt::endl;

    // Without a fingerprint the command only reports and succeeds; the hint gives the exact
    // command line that would pin the presented certificate.
    if (fingerprint.isEmpty()) {
        err << "sonarelle-ctl: nothing pinned. Compare the fingerprint with the device server's own (openssl x509 "
               "-noout -fingerprint -sha256 -in its certificate); to trust it, run sonarelle-ctl trust --port "
            << port << " --fingerprint " << c->fingerprint << Qt::endl;
        return Done;
    }
    // An exact string comparison, so the fingerprint must be given in the same form as the one
    // printed above.
    if (c->fingerprint != fingerprint) {
        err << "sonarelle-ctl: nothing pinned: the server presents " << c->fingerprint << ", not " << fingerprint << '.'
            << Qt::endl;
        return NotAnswered;
    }
    // A matching certificate that has expired or is not yet valid is still refused.
    if (!c->current()) {
        err << "sonarelle-ctl: nothing pinned: " << TlsTexts::outOfDate(*c) << '.' << Qt::endl;
        return NotAnswered;
    }
    // The pin is keyed by the address the probe reports, c->address, not by target->host.
    TrustStore store;
    if (!store.pin(c->address, c->fingerprint, &why)) {
        err << "sonarelle-ctl: nothing pinned: " << why << '.' << Qt::endl;
        return NotAnswered;
    }
    out << "Pinned " << c->fingerprint << " for " << c->address << " in " << store.path() << '.' << Qt::endl;
    return Done;
}

} // namespace Ctl
