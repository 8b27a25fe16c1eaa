/*
 * Parses the "baud,parity,data,stop" line text into LineSettings and works out how long one
 * character lasts on the wire.
 */
#include "LineSettings.h"

#include <QList>

#include <cmath>

std::chrono::microseconds LineSettings::characterTime() const
{
    const double stop = stopBits == QSerialPort::OneAndHalfStop ? 1.5 : stopBits == QSerialPort::TwoStop ? 2 : 1;
    // For example, 9600,e,7,1 gives 1 start + 7 data + 1 parity + 1 stop = 10 bits.
    const double bits = 1 + int(dataBits) + (parity == QSerialPort::NoParity ? 0 : 1) + stop;
    // 10 bits at 9600 baud is 10e6/9600 ≈ 1041.7, rounded to 1042 µs.
    return std::chrono::microseconds(std::lround(bits * 1e6 / baudRate));
}

std::optional<LineSettings> LineSettings::parse(QStringView text)
{
    // Each field is trimmed on its own, so spaces around the commas pass, but any count other than
    // four fails.
    const QList<QStringView> fields = text.split(u',');
    if (fields.size() != 4)
        return std::nullopt;

    LineSettings s;
    bool ok = false;
    s.baudRate = fields[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    const QStringView parity = fields[1].trimmed();
    if (parity.size() != 1)
        return std::nullopt;
    // The parity letter matches in either case.
    switch (parity[0].toLower().unicode()) {
    case 'n': s.parity = QSerialPort::NoParity; break;
    case 'e': s.parity = QSerialPort::EvenParity; break;
    case 'o': s.parity = QSerialPort::OddParity; break;
    case 'm': s.parity = QSerialPort::MarkParity; break;
    case 's': s.parity = QSerialPort::SpaceParity; break;
    default: return std::nullopt;
    }

    const int dataBits = fields[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return std::nullopt;
    s.dataBits = QSerialPort::DataBits(dataBits);

    const QStringView stopBits = fields[3].trimmed();
    // Stop bits are compared as exact text, so "1.0" or "2.0" are refused.
    if (stopBits == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stopBits == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stopBits == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}
