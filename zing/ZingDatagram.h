#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Building Zing datagrams. A datagram is
//
//   serial field (decimal digits, empty = every unit) | 0x0D | records | 0x00 | 16-byte digest
//
// and a record is its code byte, its value length as two bytes high first,
// and the value. Texts travel as single bytes (Latin-1; in practice ASCII).
// The digest is appended when the transceiver signs the body (frmZinger).
namespace Zing
{

enum RecordCode : quint8 {
    EndOfRecords = 0,
    Query = 1, // PC to units: identify yourselves; empty value
    Identity =
        2,       // unit to PC: MAC bytes, then "IPadd=", "SN=", "UnitId=", "ProductId=", "ModelId="
    Command = 3, // PC to unit: one router command line and "\r"
    Ignored = 4, // unit to PC: has no meaning for the wizard
    Response = 5, // unit to PC: the response text to a command
};

inline constexpr char kSeparator = '\r';
inline constexpr int kDigestSize = 16;
// Longest body encode_hash accepts (its length argument is 16-bit).
inline constexpr qsizetype kMaxBodySize = 32767;

// The numeric value of a serial text: its leading decimal number after any
// spaces, 0 when it has none (0 addresses every unit). A number beyond the
// 32-bit range becomes the largest 32-bit number, which no unit has, rather
// than wrapping round to another unit's serial or to 0.
qint32 SerialNumber(const QString& serial);

// The serial field of a datagram: the decimal digits, empty for 0.
QByteArray SerialField(qint32 serial);

// A text as the single bytes that travel in a datagram.
QByteArray Bytes(const QString& text);

// Appends one record: code, length high byte, length low byte, value.
void AppendRecordBytes(QByteArray& datagram, quint8 code, const QByteArray& value);

// The value of a command record: the command line followed by "\r".
QByteArray BuildCommandRecord(const QString& command);

// Extends `datagram` by one record addressed to `serial`. With `isFirst` the
// datagram restarts as the serial field and "\r"; with `isLast` the end
// marker follows the record. The value is BuildCommandRecord(value) for a
// command record and empty for any other code.
void AppendRecord(QByteArray& datagram, qint32 serial, quint8 code, bool isFirst, bool isLast,
                  const QString& value = {});

} // namespace Zing
