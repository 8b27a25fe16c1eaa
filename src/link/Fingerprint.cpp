/*
 * Formats and reads SHA-256 certificate fingerprints as colon-separated upper-case hex pairs.
 */
#include "Fingerprint.h"

#include <QCryptographicHash>
#include <QSslCertificate>

QString Fingerprint::of(const QSslCertificate &certificate)
{
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

std::optional<QString> Fingerprint::parse(QStringView text)
{
    // openssl prints "sha256 Fingerprint=AB:..." (OpenSSL 3) or "SHA256 Fingerprint=AB:...".
    if (const qsizetype equals = text.lastIndexOf(u'='); equals >= 0)
        text = text.mid(equals + 1);
    QString hex;
    // Colons are skipped wherever they fall, so "AB:01" and "AB01" both give "AB01"; any other
    // character, a space inside the text included, rejects it.
    for (const QChar c : text.trimmed()) {
        if (c == u':')
            continue;
        const QChar upper = c.toUpper();
        if (!((upper >= u'0' && upper <= u'9') || (upper >= u'A' && upper <= u'F')))
            return std::nullopt;
        hex += upper;
    }
    constexpr qsizetype Sha256Bytes = 32;
    if (hex.size() != 2 * Sha256Bytes)
        return std::nullopt;
    // Going through bytes puts a colon after every pair, whatever grouping the input had.
    return QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()).toHex(':').toUpper());
}
