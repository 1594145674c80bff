#pragma once

#include "pcnet/PcNetConfig.h"

#include <QList>
#include <QMap>

#include <functional>

// A made-up configuration service for the demo and the page tests. It holds
// the adapters it reports (MACs in whatever case the test chooses), answers
// every routine from them unless a test scripted that routine's answer, and
// records every change that reached an adapter. A change answered 0 or 1 is
// applied to the adapter, so later readings see it.
class SimulatedPcNetConfig : public PcNetConfig
{
public:
    enum class Routine {
        DHCPEnabled,
        Gateways,
        NameServers,
        Addresses,
        Masks,
        EnableStatic,
        SetGateways,
        SetDNSServerSearchOrder,
        EnableDHCP,
        ReleaseDHCPLease,
        RenewDHCPLease,
        SetWINSServer,
    };

    struct Adapter {
        QString mac; // as the service reports it
        bool dhcp = false;
        QStringList addresses;
        QStringList masks;
        QStringList gateways;
        QStringList nameServers;
    };

    struct Change {
        Routine routine;
        QString mac;      // the key the caller asked for
        QStringList args; // in the order the routine takes them
        int result = 0;
    };

    // false: the service cannot be reached at all.
    bool available = true;
    QList<Adapter> adapters;
    // Every change that reached an adapter, in order.
    QList<Change> changes;

    // From now on `routine` answers `code` (a change is applied only when
    // the code is 0 or 1; a reading scripted with any code fails).
    void script(Routine routine, int code) { mScripted.insert(routine, code); }

    Adapter* adapter(const QString& mac);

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
    template <typename T>
    PcNetAnswer<T> read(Routine routine, const QString& mac,
                        const std::function<T(const Adapter&)>& value);
    PcNetAnswer<int> change(Routine routine, const QString& mac, const QStringList& args,
                            const std::function<void(Adapter&)>& apply);

    QMap<Routine, int> mScripted;
};
