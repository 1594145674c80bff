#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Reading received Zing datagrams, without any socket: the transceiver feeds
// every arrival through ParseDatagram and raises the events it reports, and
// tests and the fuzzer call it directly. Whatever the length fields say,
// nothing outside the datagram is ever read.

// An identity record (code 2). MAC holds 6 bytes (zeros when the record was
// too short); productId and modelId run to the end of the datagram, so they
// carry whatever follows them (consumers trim both ends).
struct ZingIdentity {
    QByteArray MAC;
    QString serial;
    QString ip;
    QString unitId;
    QString productId;
    QString modelId;
    bool operator==(const ZingIdentity&) const = default;
};

// A response record (code 5) with the serial field of its datagram.
struct ZingResponse {
    QString serial;
    QString response;
    bool operator==(const ZingResponse&) const = default;
};

using ZingEvent = std::variant<ZingIdentity, ZingResponse>;

struct ZingReading {
    // The datagram was long enough and had its "\r": it counts as a reply
    // for the resend schedule, whoever sent it.
    bool replySeen = false;
    // Identity and response events in datagram order.
    QList<ZingEvent> events;
};

namespace Zing
{

// Datagrams of 20 bytes or fewer, and those without "\r", are ignored. The
// records between the "\r" and the last 17 bytes (end marker and digest) are
// walked; code 0 ends the walk, codes 2 and 5 become events, other codes are
// stepped over. A value that runs past the end of the datagram is cut there;
// a length that runs past the walkable area ends the walk after its record.
// The digest is not checked.
ZingReading ParseDatagram(const QByteArray& datagram);

// An identity from the bytes after a code-2 record's header up to the end of
// the datagram; nothing when the text names no serial number.
std::optional<ZingIdentity> ParseIdentity(const QByteArray& text);

} // namespace Zing
