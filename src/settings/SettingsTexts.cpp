/*
 * Builds the messages the connection settings, the Ports window and the certificate checks show
 * the operator. Each function only fills a fixed English sentence with the names, reasons and
 * certificate fields it is given, and returns it. No function here reads or changes any state.
 */
#include "SettingsTexts.h"

#include "link/TlsTexts.h"

namespace {

// What the operator compares with the device server's own certificate.
QString facts(const ServerCertificate &c)
{
    // The validity times come through TlsTexts::utcMinute, so both ends of the range are shown in
    // the same form.
    return QStringLiteral("Subject: %1\nIssuer: %2\nValid from %3 to %4")
        .arg(c.subject, c.issuer, TlsTexts::utcMinute(c.notBefore), TlsTexts::utcMinute(c.notAfter));
}

// This is built once at file scope and is shared by the messages asking the operator to trust a
// certificate.
const QString CompareWith = QStringLiteral("Compare it with the fingerprint of the server's own certificate "
                                           "(openssl x509 -noout -fingerprint -sha256 -in its certificate).");

} // namespace

QString SettingsTexts::saveFailed(const QString &file, const QString &reason)
{
    // The multi-argument arg fills %1 and %2 in one pass. A percent sign inside the file name or
    // the reason is therefore never taken as a marker.
    return QStringLiteral("The connection settings could not be saved to %1.\n%2\n\nThey stay in effect until the "
                          "program ends.")
        .arg(file, reason);
}

QString SettingsTexts::folderNotMade(const QString &folder)
{
    return QStringLiteral("The folder %1 cannot be made.").arg(folder);
}

QString SettingsTexts::setOutside(const QString &port, const QString &now, const QString &change)
{
    // `change` is the follow-up question, such as replaceWith() or clearTo(), set after a blank
    // line.
    return QStringLiteral("%1 now stands for %2, which was set outside this window.\n\n%3").arg(port, now, change);
}

QString SettingsTexts::replaceWith(const QString &target)
{
    return QStringLiteral("Replace it with %1?").arg(target);
}

QString SettingsTexts::clearTo(const QString &port, const QString &device)
{
    return QStringLiteral("Clear it, so that %1 is the built-in port %2 again?").arg(port, device);
}

QString SettingsTexts::foreignEntry(const QString &what, int n)
{
    // `what` is a description such as the text foreignKind gives in PortLinks, e.g. "a file named
    // com4 in the data folder (not a link)".
    return QStringLiteral("%1 named com%2 in the data folder (not a link)").arg(what).arg(n);
}

QString SettingsTexts::unreadableEntry(int n, const QString &problem)
{
    return QStringLiteral("an entry com%1 that cannot be read (%2)").arg(n).arg(problem);
}

QString SettingsTexts::unreadableLink(const QString &text, const QString &problem)
{
    // `problem` continues the sentence after "which", as the text linkEntry gives does, e.g.
    // "which names no device and no usable address".
    return QStringLiteral("\"%1\", which %2").arg(text, problem);
}

QString SettingsTexts::notWritten(const QString &why, const QString &port)
{
    return QStringLiteral("%1\n\n%2 is left as it was.").arg(why, port);
}

QString SettingsTexts::checking(const QString &address)
{
    return QStringLiteral("Checking the certificate of the device server at %1 ...").arg(address);
}

QString SettingsTexts::trustNew(const QString &port, const ServerCertificate &certificate)
{
    // %1 appears twice, and the one-pass arg puts the server's address in both places. %5 is the
    // port the refusal applies to.
    return QStringLiteral("The device server at %1 presented a certificate this computer does not know:\n\n"
                          "SHA-256 fingerprint: %2\n%3\n\n%4\n\nTrust this certificate for %1? Until it is "
                          "trusted, a connect on %5 is refused.")
        .arg(certificate.address, certificate.fingerprint, facts(certificate), CompareWith, port);
}

QString SettingsTexts::trustChanged(const QString &port, const ServerCertificate &certificate)
{
    // The trusted fingerprint comes before the presented one, so the operator reads the old value
    // first. Both address markers take the same text.
    return QStringLiteral("WARNING: the device server at %1 presented a different certificate from the one trusted "
                          "for it.\n\nTrusted SHA-256 fingerprint: %2\nPresented SHA-256 fingerprint: %3\n%4\n\n"
                          "Someone may be in the middle of the line, reading and changing what goes over it. Or the "
                          "server was given a new certificate: trust it only when the server's administrator has "
                          "confirmed this fingerprint. Until then a connect on %5 is refused.\n\nReplace the "
                          "trusted certificate for %1 with the one presented?")
        .arg(certificate.address, certificate.pinnedFingerprint, certificate.fingerprint, facts(certificate), port);
}

QString SettingsTexts::notChecked(const QString &port, const QString &target, const QString &why)
{
    // %2, the port, appears twice and is filled in both places.
    return QStringLiteral("The device server's certificate could not be checked: %1.\n\n%2 stands for %3 as you "
                          "chose, but nothing is trusted for it: a connect on %2 is refused until its certificate "
                          "is trusted. Press Assign again when the server can be reached.")
        .arg(why, port, target);
}

QString SettingsTexts::notCurrent(const QString &port, const QString &target, const QString &why)
{
    return QStringLiteral("%1 stands for %2 as you chose, but %3.\n\nUntil then a connect on %1 is refused.")
        .arg(port, target, why);
}

QString SettingsTexts::notPinned(const QString &port, const QString &why)
{
    return QStringLiteral("The certificate could not be trusted: %1.\n\nA connect on %2 is refused until it is.")
        .arg(why, port);
}

QString SettingsTexts::pinState(bool storeRead, const std::optional<QString> &fingerprint)
{
    // A store that cannot be read is reported before any fingerprint is looked at. Each result
    // begins with "; " so it can be appended to another state text.
    if (!storeRead)
        return QStringLiteral("; the trust file cannot be read");
    return fingerprint ? QStringLiteral("; certificate pinned") : QStringLiteral("; no certificate pinned");
}

QString SettingsTexts::identity(const QString &commonName, const QString &fingerprint)
{
    return QStringLiteral("Common name %1\nSHA-256 fingerprint %2").arg(commonName, fingerprint);
}

QString SettingsTexts::replaceIdentity(const QString &commonName, const QString &fingerprint)
{
    // The replaced identity's common name and fingerprint are shown, so the operator can tell
    // which certificate the servers still allow.
    return QStringLiteral("This computer already has a certificate (common name %1, SHA-256 fingerprint %2).\n\n"
                          "A new one replaces it and its key: device servers that allow the old one refuse this "
                          "computer until the new one is in their allowed_certs.\n\nMake a new key and "
                          "certificate?")
        .arg(commonName, fingerprint);
}

QString SettingsTexts::identityNotMade(const QString &why)
{
    return QStringLiteral("No certificate was made: %1.\n\nThe one there was, if any, stays.").arg(why);
}

QString SettingsTexts::changedMeanwhile(const QString &path)
{
    // The path comes through QDir::toNativeSeparators in PortLinks before it reaches this text.
    return QStringLiteral("%1 has changed since the window last read it. Look at it again and choose anew.").arg(path);
}

QString SettingsTexts::dataFolderNotMade(const QString &folder, const QString &reason)
{
    return QStringLiteral("The data folder %1 cannot be made: %2.").arg(folder, reason);
}

QString SettingsTexts::dataFolderNotWritten(const QString &folder, const QString &reason)
{
    return QStringLiteral("The data folder %1 cannot be written: %2.").arg(folder, reason);
}

QString SettingsTexts::notReplaced(const QString &path, const QString &reason)
{
    // This and notRemoved expect a reason without a final full stop, since the sentence adds its
    // own.
    return QStringLiteral("%1 cannot be replaced: %2.").arg(path, reason);
}

QString SettingsTexts::notRemoved(const QString &path, const QString &reason)
{
    return QStringLiteral("%1 cannot be removed: %2.").arg(path, reason);
}
