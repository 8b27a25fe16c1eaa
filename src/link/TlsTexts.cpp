/*
 * Builds the reasons shown to the operator when a TLS line will not open, each without a closing
 * full stop so it can end a sentence. Most fill a fixed text with the certificate's address and
 * fingerprints through QString::arg. The trust advice and the date form are helpers that the other
 * texts call.
 */
#include "TlsTexts.h"

// The port goes into %1 and the fingerprint into %2, so the advice names the exact command that
// trusts this certificate for that COM port.
QString TlsTexts::whereToTrust(const QString &fingerprint, int port)
{
    return QStringLiteral("if the device server's own certificate has that fingerprint (openssl x509 -noout "
                          "-fingerprint -sha256 -in its certificate), trust it in Modem > Ports, or with "
                          "sonarelle-ctl trust --port %1 --fingerprint %2")
        .arg(port)
        .arg(fingerprint);
}

QString TlsTexts::unknown(const ServerCertificate &certificate, int port)
{
    // The multi-argument arg fills %1 to %3 in one pass, so an argument holding a percent sign is
    // not substituted again; the third argument is whereToTrust's whole advice.
    return QStringLiteral("the device server's certificate is not trusted: nothing is pinned for %1, and the "
                          "system's certificate authorities do not vouch for it. It presented the SHA-256 "
                          "fingerprint %2; %3")
        .arg(certificate.address, certificate.fingerprint, whereToTrust(certificate.fingerprint, port));
}

QString TlsTexts::changed(const ServerCertificate &certificate, int port)
{
    return QStringLiteral("WARNING: the device server at %1 presented a certificate with the SHA-256 fingerprint %2, "
                          "but %3 is pinned for it. Someone may be in the middle of the line, reading and changing "
                          "it; or the server has a new certificate. Do not connect until its administrator has "
                          "confirmed the new fingerprint; then %4")
        .arg(certificate.address, certificate.fingerprint, certificate.pinnedFingerprint,
             whereToTrust(certificate.fingerprint, port));
}

QString TlsTexts::outOfDate(const ServerCertificate &certificate)
{
    // A notAfter in the past is reported as expired with that date; any other out-of-date
    // certificate is taken as not yet valid and shown with notBefore.
    const bool expired = certificate.notAfter < QDateTime::currentDateTimeUtc();
    return QStringLiteral("the device server's certificate (SHA-256 fingerprint %1) %2 %3: give the server a new "
                          "certificate, then trust that one in Modem > Ports")
        .arg(certificate.fingerprint, expired ? QStringLiteral("expired on") : QStringLiteral("is not valid before"),
             utcMinute(expired ? certificate.notAfter : certificate.notBefore));
}

QString TlsTexts::noHandshake(std::chrono::milliseconds bound)
{
    // duration_cast truncates to whole seconds, so 5000 ms reads 5 and 5999 ms would read 5 too.
    return QStringLiteral("the device server took the connection but did not complete a TLS handshake within %1 "
                          "seconds (is this port set up for TLS on the server?)")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(bound).count());
}

QString TlsTexts::clientRefused(const QString &commonName, const QString &fingerprint)
{
    return QStringLiteral("the device server refused this computer's certificate (common name %1, SHA-256 "
                          "fingerprint %2): put the certificate shown in Modem > Ports in the server's "
                          "<authdir>/%1/allowed_certs and run openssl rehash in that folder")
        .arg(commonName, fingerprint);
}

QString TlsTexts::closedAtOnce(const QString &commonName, const QString &fingerprint)
{
    // An empty fingerprint picks the no-certificate advice; otherwise the refusal text names this
    // computer's certificate.
    return QStringLiteral("the device server closed the connection as soon as TLS was up; unless another client has "
                          "its port, %1")
        .arg(fingerprint.isEmpty() ? NoClientCertificate : clientRefused(commonName, fingerprint));
}

QString TlsTexts::handshakeFailed(const QString &why)
{
    return QStringLiteral("the TLS handshake with the device server failed (%1)").arg(why);
}

QString TlsTexts::storeUnreadable(const QString &why)
{
    return QStringLiteral("no certificate can be trusted: %1").arg(why);
}

QString TlsTexts::utcMinute(const QDateTime &time)
{
    // Converted to UTC first so every text shows one zone; the format drops seconds.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}
