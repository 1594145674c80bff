#pragma once

#include "pcnet/IcmpEcho.h"

// ICMP echo on Linux. It prefers the unprivileged ICMP datagram socket, which
// net.ipv4.ping_group_range grants to the groups it lists, and falls back to
// a raw socket (root or CAP_NET_RAW). Only the reply to this very request
// counts: its source must be the address asked, its identifier and sequence
// those of the request; anything else that arrives meanwhile is passed over
// and the wait goes on for the rest of the time-out. When neither socket may
// be opened, the program says once how to grant the right.
class LinuxIcmpEcho : public IcmpEcho
{
public:
    std::optional<QByteArray> echo(quint32 addressNetworkOrder, const QByteArray& payload,
                                   int timeoutMs) override;
    bool permitted() override;
};
