/*
 * Serves the configuration routines from the in-memory adapter list. Every reading goes through
 * read() and every change through change(); both first check that the service is available and
 * that the MAC names a known adapter. A reading that has a script fails, whatever its code. A
 * change takes its scripted code, or 0 when it has none, applies its edit only for 0 or 1, and is
 * added to changes once an adapter was found. The public routines differ only in the routine tag,
 * the recorded arguments and the edit lambda they pass on.
 */
#include "pcnet/SimulatedPcNetConfig.h"

SimulatedPcNetConfig::Adapter* SimulatedPcNetConfig::adapter(const QString& mac)
{
    // Matches case-insensitively, so a test's MAC in any case finds its adapter. An empty MAC
    // never matches, even an adapter whose mac is empty. When two adapters share a MAC, the first
    // in list order wins.
    for (Adapter& candidate : adapters) {
        if (!mac.isEmpty() && candidate.mac.compare(mac, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

template <typename T>
PcNetAnswer<T> SimulatedPcNetConfig::read(Routine routine, const QString& mac,
                                          const std::function<T(const Adapter&)>& value)
{
    // The order of the checks decides the status: an unavailable service reports ServiceAbsent
    // even for an unknown MAC, and an unknown adapter comes before a scripted failure.
    if (!available)
        return {PcNetStatus::ServiceAbsent, {}};
    const Adapter* found = adapter(mac);
    if (!found)
        return {PcNetStatus::AdapterMissing, {}};
    // Only the presence of a script matters for readings, so script(Routine::Gateways, 0) still
    // makes gateways() fail.
    if (mScripted.contains(routine))
        return {PcNetStatus::Failed, {}};
    return {PcNetStatus::Answered, value(*found)};
}

PcNetAnswer<int> SimulatedPcNetConfig::change(Routine routine, const QString& mac,
                                              const QStringList& args,
                                              const std::function<void(Adapter&)>& apply)
{
    if (!available)
        return {PcNetStatus::ServiceAbsent, -1};
    Adapter* found = adapter(mac);
    if (!found)
        return {PcNetStatus::AdapterMissing, -1};
    // For example, script(Routine::EnableDHCP, 2) records the change with result 2 but leaves dhcp
    // as it was, while code 1 both applies and records it.
    const int result = mScripted.value(routine, 0);
    if (result == 0 || result == 1)
        apply(*found);
    // The change is recorded even when its edit was skipped, but never when the service is absent
    // or the adapter unknown.
    changes << Change{routine, mac, args, result};
    return {PcNetStatus::Answered, result};
}

PcNetAnswer<bool> SimulatedPcNetConfig::dhcpEnabled(const QString& mac)
{
    return read<bool>(Routine::DHCPEnabled, mac, [](const Adapter& a) { return a.dhcp; });
}

PcNetAnswer<QStringList> SimulatedPcNetConfig::gateways(const QString& mac)
{
    return read<QStringList>(Routine::Gateways, mac, [](const Adapter& a) { return a.gateways; });
}

PcNetAnswer<QStringList> SimulatedPcNetConfig::nameServers(const QString& mac)
{
    return read<QStringList>(Routine::NameServers, mac,
                             [](const Adapter& a) { return a.nameServers; });
}

PcNetAnswer<QStringList> SimulatedPcNetConfig::addresses(const QString& mac)
{
    return read<QStringList>(Routine::Addresses, mac, [](const Adapter& a) { return a.addresses; });
}

PcNetAnswer<QStringList> SimulatedPcNetConfig::masks(const QString& mac)
{
    return read<QStringList>(Routine::Masks, mac, [](const Adapter& a) { return a.masks; });
}

PcNetAnswer<int> SimulatedPcNetConfig::enableStatic(const QString& mac, const QString& address,
                                                    const QString& mask)
{
    // Replaces every address and mask with the single new pair and turns DHCP off.
    return change(Routine::EnableStatic, mac, {address, mask}, [&](Adapter& a) {
        a.dhcp = false;
        a.addresses = {address};
        a.masks = {mask};
    });
}

PcNetAnswer<int> SimulatedPcNetConfig::setGateways(const QString& mac, const QString& gateway)
{
    return change(Routine::SetGateways, mac, {gateway},
                  [&](Adapter& a) { a.gateways = {gateway}; });
}

PcNetAnswer<int> SimulatedPcNetConfig::setDNSServerSearchOrder(const QString& mac,
                                                               const QStringList& servers)
{
    return change(Routine::SetDNSServerSearchOrder, mac, servers,
                  [&](Adapter& a) { a.nameServers = servers; });
}

PcNetAnswer<int> SimulatedPcNetConfig::enableDHCP(const QString& mac)
{
    return change(Routine::EnableDHCP, mac, {}, [](Adapter& a) { a.dhcp = true; });
}

PcNetAnswer<int> SimulatedPcNetConfig::releaseDHCPLease(const QString& mac)
{
    // Releasing or renewing a lease changes nothing on the adapter; only the entry in changes
    // shows the call.
    return change(Routine::ReleaseDHCPLease, mac, {}, [](Adapter&) {});
}

PcNetAnswer<int> SimulatedPcNetConfig::renewDHCPLease(const QString& mac)
{
    return change(Routine::RenewDHCPLease, mac, {}, [](Adapter&) {});
}

PcNetAnswer<int> SimulatedPcNetConfig::setWINSServer(const QString& mac, const QString& primary,
                                                     const QString& secondary)
{
    // WINS leaves no trace on an adapter here; the change itself is recorded.
    return change(Routine::SetWINSServer, mac, {primary, secondary}, [](Adapter&) {});
}

// Ignores scripts: it answers false only for an absent service or an unknown MAC, and writes
// reason only then, so the caller must pass a non-null reason.
bool SimulatedPcNetConfig::canConfigure(const QString& mac, QString* reason)
{
    if (!available) {
        *reason = QStringLiteral("the configuration service is not running");
        return false;
    }
    if (!adapter(mac)) {
        *reason = QStringLiteral("the configuration service does not know the adapter %1").arg(mac);
        return false;
    }
    return true;
}
