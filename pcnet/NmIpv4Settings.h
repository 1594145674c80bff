#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The "ipv4" part of a NetworkManager connection profile and the edits the
// wizard makes to it. Each edit replaces what it is about and keeps the rest
// of the profile. The legacy keys "addresses" and "routes" are dropped on
// every edit: the daemon would prefer them over "address-data" and
// "route-data", which carry the same entries.
namespace NmIpv4Settings
{

// An "aa{sv}" list: address-data, route-data, NameserverData.
using DataList = QList<QVariantMap>;

// A dotted IPv4 text of exactly four decimal parts 0-255; host byte order.
std::optional<quint32> parseDotted(const QString& text);
QString dotted(quint32 address);

// The prefix length (1-32) of a contiguous mask; nothing for a mask that is
// not contiguous, 0.0.0.0 or no dotted address at all.
std::optional<int> prefixOfMask(const QString& mask);
QString maskOfPrefix(int prefix);

// An "aa{sv}" value as the bus delivers it or as we built it.
DataList dataList(const QVariant& value);

QString method(const QVariantMap& ipv4);

// One static address; the method becomes "manual".
void setStatic(QVariantMap& ipv4, const QString& address, int prefix);
// The one default gateway. A profile with static addresses takes it as its
// gateway; a DHCP profile (which may not have one) gets a default route to
// it instead and ignores the default route DHCP offers.
void setGateway(QVariantMap& ipv4, const QString& gateway);
// The static name servers in the daemon's own form ("dns-data" texts, or
// "dns" numbers in network byte order). Static servers replace those of
// DHCP; an empty list hands the choice back to DHCP.
void setNameServers(QVariantMap& ipv4, const QStringList& servers, bool useDnsData);
// DHCP for address, gateway and name servers: every static address, gateway
// and name server goes, and so does a default route.
void setDhcp(QVariantMap& ipv4);

} // namespace NmIpv4Settings
