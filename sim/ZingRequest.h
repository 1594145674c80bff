#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// A datagram as a unit reads it: strictly. The serial field must be digits,
// the records must fit exactly and end with the end marker, and 16 digest
// bytes must follow. Anything else is not a request.
struct ZingRequest {
    struct Record {
        quint8 code = 0;
        QByteArray value;
    };
    QByteArray serialField; // empty: every unit
    QList<Record> records;
    QByteArray body; // everything the digest covers
    QByteArray digest;
};

std::optional<ZingRequest> ParseZingRequest(const QByteArray& datagram);
