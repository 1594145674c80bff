/*
 * Builds the bytes of outgoing Zing datagrams: the serial field, the separator, length-prefixed
 * records and the end marker. The digest is left to the signer.
 */
#include "zing/ZingDatagram.h"

#include <limits>

namespace Zing
{

qint32 SerialNumber(const QString& serial)
{
    qint64 value = 0;
    qsizetype i = 0;
    while (i < serial.size() && serial.at(i) == QLatin1Char(' '))
        ++i;
    // Only ASCII digits count, and the first other character ends the number, so "  42abc" gives
    // 42 and "abc" gives 0.
    for (; i < serial.size() && serial.at(i).isDigit() && serial.at(i).unicode() < 128; ++i) {
        value = value * 10 + (serial.at(i).unicode() - '0');
        // The check runs after every digit, so value stays far inside the qint64 range and cannot
        // overflow.
        if (value > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
    }
    return qint32(value);
}

QByteArray SerialField(qint32 serial)
{
    return serial == 0 ? QByteArray() : QByteArray::number(serial);
}

QByteArray Bytes(const QString& text)
{
    return text.toLatin1();
}

void AppendRecordBytes(QByteArray& datagram, quint8 code, const QByteArray& value)
{
    // For example, a 300-byte value gives the length bytes 0x01 and 0x2C.
    const auto length = quint16(value.size());
    datagram.append(char(code));
    datagram.append(char(length >> 8));
    datagram.append(char(length & 0xFF));
    datagram.append(value);
}

QByteArray BuildCommandRecord(const QString& command)
{
    return Bytes(command) + kSeparator;
}

void AppendRecord(QByteArray& datagram, qint32 serial, quint8 code, bool isFirst, bool isLast,
                  const QString& value)
{
    // Restarting rather than appending lets a caller reuse one array for a new datagram.
    if (isFirst)
        datagram = SerialField(serial) + kSeparator;
    AppendRecordBytes(datagram, code, code == Command ? BuildCommandRecord(value) : QByteArray());
    if (isLast)
        datagram.append(char(EndOfRecords));
}

} // namespace Zing
