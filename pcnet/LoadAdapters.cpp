#include "pcnet/LoadAdapters.h"

#include "pcnet/CAdapterHelper.h"

#include <arpa/inet.h>

namespace Module1
{

QList<AdapterEntry> gAdapters;

namespace
{

constexpr qint32 kEthernet = 6;

// An address text that is no address at all counts as none, like 0.0.0.0:
// the socket library's plain parser would give such a text the value of
// 255.255.255.255 and let the adapter through.
bool hasAddress(const QString& address)
{
    in_addr parsed{};
    return inet_aton(address.toLatin1().constData(), &parsed) != 0 && parsed.s_addr != 0;
}

} // namespace

int LoadAdapters()
{
    CAdapterHelper helper;
    const auto adapters = helper.Adapters();
    gAdapters.clear();
    for (const auto& adapter : adapters->NewEnum()) {
        if (adapter->InterfaceType == kEthernet && hasAddress(adapter->IPAddress))
            gAdapters.append(AdapterEntry{adapter->AdapterAddressByte(), adapter});
    }
    return int(gAdapters.size());
}

} // namespace Module1
