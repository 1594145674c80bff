#include "zing/ZingReader.h"

#include "zing/ZingDatagram.h"

namespace
{

constexpr qsizetype kShortestDatagram = 21;
constexpr qsizetype kMacSize = 6;

QString text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// Each entry ends in "\r": taking away the last byte removes it.
QByteArray withoutLastByte(QByteArray piece)
{
    piece.chop(1);
    return piece;
}

// Key searches ignore letter case; the copy searched keeps every position.
class CaseBlindText
{
public:
    explicit CaseBlindText(const QByteArray& original)
        : mOriginal(original), mLower(original.toLower())
    {
    }

    qsizetype find(const char* key, qsizetype from = 0) const
    {
        return mLower.indexOf(QByteArray(key).toLower(), from);
    }

    // The entry from just after `key` up to `nextKey`, or empty when either is missing.
    QByteArray between(const char* key, const char* nextKey) const
    {
        const qsizetype start = find(key);
        if (start < 0)
            return {};
        const qsizetype valueStart = start + qsizetype(qstrlen(key));
        const qsizetype end = find(nextKey, valueStart);
        if (end < 0)
            return {};
        return withoutLastByte(mOriginal.mid(valueStart, end - valueStart));
    }

    // The text from just after `key` to the end, or empty when it is missing.
    QByteArray toEnd(const char* key) const
    {
        const qsizetype start = find(key);
        if (start < 0)
            return {};
        return withoutLastByte(mOriginal.mid(start + qsizetype(qstrlen(key))));
    }

private:
    const QByteArray& mOriginal;
    QByteArray mLower;
};

} // namespace

namespace Zing
{

ZingReading ParseDatagram(const QByteArray& datagram)
{
    ZingReading reading;
    if (datagram.size() < kShortestDatagram)
        return reading;
    const qsizetype separator = datagram.indexOf(kSeparator);
    if (separator < 0)
        return reading;
    reading.replySeen = true;
    const QString serial = text(datagram.left(separator));

    // Walk up to, not into, the end marker and the digest.
    qsizetype position = separator + 1;
    qsizetype toWalk = datagram.size() - position - 1 - kDigestSize;
    while (toWalk > 0) {
        // toWalk > 0 keeps the three header bytes inside the datagram.
        const auto code = quint8(datagram.at(position));
        const qsizetype length =
            qsizetype(quint8(datagram.at(position + 1))) * 256 + quint8(datagram.at(position + 2));
        if (code == EndOfRecords)
            break;
        const qsizetype valueStart = position + 3;
        if (code == Response) {
            reading.events << ZingResponse{serial, text(datagram.mid(valueStart, length))};
        } else if (code == Identity) {
            if (auto identity = ParseIdentity(datagram.mid(valueStart)))
                reading.events << *identity;
        }
        toWalk -= 3 + length;
        position += 3 + length;
    }
    return reading;
}

std::optional<ZingIdentity> ParseIdentity(const QByteArray& bytes)
{
    const CaseBlindText entries(bytes);
    ZingIdentity identity;
    identity.MAC = bytes.size() > kMacSize ? bytes.left(kMacSize) : QByteArray(kMacSize, '\0');
    identity.ip = text(entries.between("IPadd=", "SN="));
    identity.serial = text(entries.between("SN=", "UnitId="));
    identity.unitId = text(entries.between("UnitId=", "ProductId="));
    identity.productId = text(entries.toEnd("ProductId="));
    identity.modelId = text(entries.toEnd("ModelId="));
    if (identity.serial.isEmpty())
        return std::nullopt;
    return identity;
}

} // namespace Zing
