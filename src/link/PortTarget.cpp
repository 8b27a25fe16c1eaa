/*
 * Reads and writes the text form of a port target. A text without "://" is a device path; one with
 * it must name rfc2217 or tcp, optionally with the TLS mark, then host:port. parse() strips the
 * scheme and the mark and hands the rest to networkTarget(), which splits at the last colon.
 * text() writes the target back, bracketing a host that holds a colon so that parse() reads it
 * again.
 */
#include "PortTarget.h"

namespace {

constexpr QStringView SchemeMark = u"://";
constexpr QStringView TlsMark = u"+tls";

std::optional<PortTarget> networkTarget(PortTarget::Kind kind, bool tls, QStringView address)
{
    // The last colon, so that a bracketed IPv6 host keeps its own colons: "[::1]:4001" splits into
    // "[::1]" and "4001".
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QStringView host = address.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':')) // an IPv6 address must be bracketed, or its last group reads as the port
        return std::nullopt;
    if (host.isEmpty() || host.contains(u'/') || host.contains(u' '))
        return std::nullopt;
    bool ok = false;
    const uint port = address.mid(colon + 1).toUInt(&ok);
    // An empty port text leaves ok false, so front() is never reached on it. The first-digit test
    // turns away a leading sign or space that toUInt may accept, such as "+4001".
    if (!ok || port == 0 || port > 65535 || !address.mid(colon + 1).front().isDigit())
        return std::nullopt;
    PortTarget t;
    t.kind = kind;
    t.host = host.toString();
    t.port = quint16(port);
    t.tls = tls;
    return t;
}

} // namespace

std::optional<PortTarget> PortTarget::parse(const QString &text)
{
    const qsizetype mark = text.indexOf(SchemeMark);
    if (mark < 0) {
        if (text.isEmpty())
            return std::nullopt;
        PortTarget t;
        t.device = text;
        return t;
    }
    QStringView scheme = QStringView(text).left(mark);
    const QStringView address = QStringView(text).mid(mark + SchemeMark.size());
    // Matched without regard to case, like the scheme: "TCP+TLS" leaves scheme "TCP" and tls true.
    const bool tls = scheme.endsWith(TlsMark, Qt::CaseInsensitive);
    if (tls)
        scheme.chop(TlsMark.size());
    if (scheme.compare(u"rfc2217", Qt::CaseInsensitive) == 0)
        return networkTarget(Kind::Rfc2217, tls, address);
    if (scheme.compare(u"tcp", Qt::CaseInsensitive) == 0)
        return networkTarget(Kind::Tcp, tls, address);
    return std::nullopt;
}

QString PortTarget::text() const
{
    if (kind == Kind::Device)
        return device;
    const QString h = host.contains(u':') ? u'[' + host + u']' : host;
    QString scheme = kind == Kind::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
    if (tls)
        scheme += TlsMark;
    return QStringLiteral("%1://%2:%3").arg(scheme, h).arg(port);
}
