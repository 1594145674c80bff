#pragma once

#include <QString>
#include <QtGlobal>

// ICMP echo and name resolution as the wizard uses them: one blocking echo
// per call, through the installed IcmpEcho.
namespace ModVel
{

// Sends one echo request carrying `payload` to `host` (a name or a dotted
// address) and waits up to `timeout` ms. True only when the reply carried
// exactly the payload. An unresolvable host, 0.0.0.0 and 255.255.255.255 give
// false at once, without sending anything.
bool PingHost(const QString& host, const QString& payload, int timeout);

// The first IPv4 address of `host` in network byte order; 0 when it does not
// resolve. Texts that cannot be a host name never reach the resolver.
quint32 ResolveHost(const QString& host);

// The dotted text of an address given in network byte order;
// "255.255.255.255" when it cannot be converted.
QString IPToString(quint32 addressNetworkOrder);

} // namespace ModVel
