/*
 * Builds a ServerCertificate from the chain a TLS handshake presented, and judges it. presented()
 * takes the first certificate's fingerprint, names, dates and PEM, and compares the fingerprint
 * with the pinned one if any. current(), trusted() and verdict() then read only those fields.
 * verdict() checks store trouble, a missing certificate, a differing pin and the dates in that
 * order before asking trusted().
 */
#include "ServerCertificate.h"

#include "Fingerprint.h"

#include <QSslCertificate>
#include <QStringList>

namespace {

// The name's attributes in the order the certificate holds them, as openssl prints them ("CN=..., O=...").
QString oneLine(const QSslCertificate &certificate, bool issuer)
{
    QStringList parts;
    const QList<QByteArray> keys = issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    // Each value of a repeated key becomes its own part: two OU values give "OU=a, OU=b".
    for (const QByteArray &key : keys) {
        const QStringList values = issuer ? certificate.issuerInfo(key) : certificate.subjectInfo(key);
        for (const QString &value : values)
            parts += QString::fromLatin1(key) + u'=' + value;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

bool ServerCertificate::current(const QDateTime &now) const
{
    return notBefore <= now && now <= notAfter;
}

bool ServerCertificate::trusted() const
{
    // A matching pin trusts even a certificate that is not valid for the host. A differing pin
    // never trusts.
    return current() && (pin == Pin::Matches || (pin == Pin::None && validForHost));
}

ServerCertificate::Verdict ServerCertificate::verdict() const
{
    if (!storeTrouble.isEmpty())
        return Verdict::StoreUnreadable;
    if (fingerprint.isEmpty())
        return Verdict::NoCertificate;
    // A changed certificate may be out of date too; that someone may be in the middle matters more.
    if (pin == Pin::Differs)
        return Verdict::Changed;
    if (!current())
        return Verdict::OutOfDate;
    return trusted() ? Verdict::Trusted : Verdict::Unknown;
}

ServerCertificate ServerCertificate::presented(const QString &address, const QList<QSslCertificate> &chain,
                                               bool validForHost, const std::optional<QString> &pinned)
{
    ServerCertificate c;
    c.address = address;
    // An empty chain leaves the fingerprint empty, which verdict() reports as NoCertificate.
    if (chain.isEmpty())
        return c;
    const QSslCertificate &own = chain.first();
    c.fingerprint = Fingerprint::of(own);
    c.subject = oneLine(own, false);
    c.issuer = oneLine(own, true);
    c.notBefore = own.effectiveDate().toUTC();
    c.notAfter = own.expiryDate().toUTC();
    c.pem = own.toPem();
    c.validForHost = validForHost;
    if (pinned) {
        c.pinnedFingerprint = *pinned;
        // Compared as text, so a stored fingerprint matches only in the exact form Fingerprint::of
        // writes.
        c.pin = *pinned == c.fingerprint ? Pin::Matches : Pin::Differs;
    }
    return c;
}
