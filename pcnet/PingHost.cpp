/*
 * Resolves a host to one IPv4 address with getaddrinfo and turns away addresses no echo should go
 * to. It then sends a single echo through IcmpEcho::current() and compares the reply with the
 * payload byte for byte. Addresses pass between these functions and the echo service in network
 * byte order.
 */
#include "pcnet/PingHost.h"

#include "app/API.h"
#include "pcnet/IcmpEcho.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace ModVel
{

namespace
{

constexpr quint32 kLimitedBroadcast = 0xFFFFFFFF;
constexpr qsizetype kLongestHostName = 253;

// Letters, digits, hyphens, underscores and dots: anything else (spaces, say)
// is no host name, and asking the name servers about it would only cost time.
bool couldBeHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > kLongestHostName)
        return false;
    for (const QChar c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

bool PingHost(const QString& host, const QString& payload, int timeout)
{
    // ResolveHost answers in network order, and 0 also means it did not resolve. The comparisons
    // below need host order.
    const quint32 address = ntohl(ResolveHost(host));
    if (address == 0 || address == kLimitedBroadcast)
        return false;
    // The payload goes out as Latin-1 bytes, and the reply must match exactly those bytes.
    const QByteArray data = payload.toLatin1();
    const auto reply = IcmpEcho::current().echo(htonl(address), data, timeout);
    // No reply within the time-out, or any changed byte, gives false.
    return reply && *reply == data;
}

quint32 ResolveHost(const QString& host)
{
    if (!couldBeHostName(host))
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return 0;
    // Only the first result is used. s_addr is already in network order and is returned as it is.
    const quint32 address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

QString IPToString(quint32 addressNetworkOrder)
{
    in_addr address{};
    address.s_addr = addressNetworkOrder;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return QStringLiteral("255.255.255.255");
    return API::AnsiPtrToString(text, sizeof text);
}

} // namespace ModVel
