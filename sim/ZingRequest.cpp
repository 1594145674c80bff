/*
 * Parses a datagram strictly. The trailing digest bytes are split off, and the text before the
 * first separator must be digits only. The rest must be records, each a code byte and a two-byte
 * length, ending exactly on the end marker.
 */
#include "sim/ZingRequest.h"

#include "zing/ZingDatagram.h"

#include <algorithm>

std::optional<ZingRequest> ParseZingRequest(const QByteArray& datagram)
{
    // The shortest accepted request is an empty serial, the separator and the end marker, followed
    // by the digest.
    if (datagram.size() < 2 + Zing::kDigestSize)
        return std::nullopt;
    ZingRequest request;
    request.body = datagram.left(datagram.size() - Zing::kDigestSize);
    request.digest = datagram.right(Zing::kDigestSize);
    const qsizetype separator = request.body.indexOf(Zing::kSeparator);
    if (separator < 0)
        return std::nullopt;
    request.serialField = request.body.left(separator);
    if (!std::all_of(request.serialField.cbegin(), request.serialField.cend(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;

    const QByteArray& body = request.body;
    qsizetype position = separator + 1;
    while (position < body.size()) {
        const auto code = quint8(body.at(position));
        if (code == Zing::EndOfRecords)
            return position == body.size() - 1 ? std::optional(request) : std::nullopt;
        if (body.size() - position < 3)
            return std::nullopt;
        // The length is high byte first: bytes 0x01 0x02 give 258.
        const qsizetype length =
            qsizetype(quint8(body.at(position + 1))) * 256 + quint8(body.at(position + 2));
        if (body.size() - position - 3 < length)
            return std::nullopt;
        request.records.append({code, body.mid(position + 3, length)});
        position += 3 + length;
    }
    return std::nullopt; // no end marker
}
