#pragma once

#include "pcnet/PcNetConfig.h"

#include <QVariantMap>

#include <chrono>
#include <functional>

class NmBus;

// The PC adapter's IP configuration through NetworkManager on the system bus.
//
// The adapter is the device whose hardware address is the MAC. Readings come
// from what the device has in force (its IPv4 configuration and the applied
// connection); changes edit the "ipv4" part of the device's connection
// profile (created for the device when it has none), save it and apply it at
// once: re-applied in place, or the profile re-activated where the daemon
// cannot re-apply. A change that is saved but could not be brought into force,
// or that waits for the adapter's link (no cable), answers 1: it takes effect
// when the adapter is next activated.
//
// NetworkManager has no call that releases or renews a DHCP lease on its own.
// Renewing re-activates the connection, which asks the DHCP server for a fresh
// lease, and waits for it. Releasing therefore does nothing by itself: it
// answers 0 when the profile uses DHCP (the renewal that follows takes the
// new lease) and "DHCP not enabled" otherwise. WINS does not exist here, so
// clearing the WINS servers is done at once.
//
// Refusals carry the numbers Windows' adapter configuration (WMI) uses for
// the same cases:
// 64 not supported, 65 unknown failure, 66 invalid subnet mask, 70 invalid IP
// address, 71 invalid gateway, 82 lease not renewed, 91 access denied, 97
// adapter not configurable (not managed by NetworkManager), 100 DHCP not
// enabled.
class NetworkManagerConfig : public PcNetConfig
{
public:
    // `renewLimit`: how long a renewal may wait for its lease.
    explicit NetworkManagerConfig(std::chrono::milliseconds renewLimit = std::chrono::seconds(30));

    PcNetAnswer<bool> dhcpEnabled(const QString& mac) override;
    PcNetAnswer<QStringList> gateways(const QString& mac) override;
    PcNetAnswer<QStringList> nameServers(const QString& mac) override;
    PcNetAnswer<QStringList> addresses(const QString& mac) override;
    PcNetAnswer<QStringList> masks(const QString& mac) override;

    PcNetAnswer<int> enableStatic(const QString& mac, const QString& address,
                                  const QString& mask) override;
    PcNetAnswer<int> setGateways(const QString& mac, const QString& gateway) override;
    PcNetAnswer<int> setDNSServerSearchOrder(const QString& mac,
                                             const QStringList& servers) override;
    PcNetAnswer<int> enableDHCP(const QString& mac) override;
    PcNetAnswer<int> releaseDHCPLease(const QString& mac) override;
    PcNetAnswer<int> renewDHCPLease(const QString& mac) override;
    PcNetAnswer<int> setWINSServer(const QString& mac, const QString& primary,
                                   const QString& secondary) override;

    bool canConfigure(const QString& mac, QString* reason) override;

private:
    // Edits the profile's "ipv4" part (`useDnsData`: the daemon takes name
    // servers as texts); a non-zero answer refuses the change before
    // anything is sent.
    using Ipv4Edit = std::function<int(QVariantMap& ipv4, bool useDnsData)>;
    PcNetAnswer<int> changeIpv4(const QString& mac, int invalidCode, const Ipv4Edit& edit);
    PcNetAnswer<QVariant> ip4Property(const QString& mac, const QString& name);

    std::chrono::milliseconds mRenewLimit;
};
