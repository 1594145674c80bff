#include "scan/FindFreeIP.h"

#include "app/Settings.h"
#include "pcnet/IcmpEcho.h"
#include "pcnet/PingHost.h"

#include <arpa/inet.h>

#include <optional>

namespace ModVel
{

namespace
{

// In host byte order; inet_addr's forms, but a text that is no address is
// told apart from 255.255.255.255.
std::optional<quint32> parseAddress(const QString& text)
{
    in_addr address{};
    if (inet_aton(text.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return ntohl(address.s_addr);
}

} // namespace

quint32 FindFreeIP(const QString& address, const QString& mask)
{
    const auto a = parseAddress(address);
    const auto m = parseAddress(mask);
    // Without an address there is no subnet to search, and without the right
    // to ping every address would look free.
    if (!a || !m || !IcmpEcho::current().permitted())
        return 0;
    const quint32 first = (*a & *m) | 1U;
    const quint32 last = (~*m | first) & ~1U;
    // Compared as signed numbers: with mask 0.0.0.0 the last candidate lies
    // below the first and nothing is tried. `last` is even, so the candidate
    // never steps past the largest signed number.
    for (quint32 candidate = first; qint32(candidate) <= qint32(last); ++candidate) {
        if (!PingHost(IPToString(htonl(candidate)), QStringLiteral("ADDRESS CHECK"),
                      Module1::PingTimeout))
            return candidate;
    }
    return 0;
}

} // namespace ModVel
