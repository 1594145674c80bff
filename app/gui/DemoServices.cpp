#include "app/gui/DemoServices.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string_view>

using namespace std::string_view_literals;

namespace
{

constexpr qint32 kEthernet = 6;

struct DemoAdapter {
    const char* address;
    const char* mask;
    qint32 index;
    std::array<quint8, 6> mac;
    std::string_view description;
};

// The first adapter shares the unit's factory subnet (192.168.0.x); the
// others are there to make the adapter choice worth a look. The descriptions
// carry the trailing NUL and padding that real interface tables have.
const std::array<DemoAdapter, DemoServices::kMaxAdapters> kAdapters{{
    {"192.168.0.20",
     "255.255.255.0",
     2,
     {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF},
     "Intel(R) PRO/1000 MT Network Connection\0"sv},
    {"10.20.30.40",
     "255.255.0.0",
     3,
     {0x00, 0x1B, 0x21, 0x3A, 0x4F, 0x10},
     "Realtek PCIe GBE Family Controller     "sv},
    {"172.16.5.9",
     "255.255.255.0",
     7,
     {0x00, 0x50, 0x56, 0xC0, 0x00, 0x08},
     "USB 2.0 10/100M Ethernet Adaptor"sv},
}};

QByteArray macBytes(const std::array<quint8, 6>& mac)
{
    return QByteArray(reinterpret_cast<const char*>(mac.data()), int(mac.size()));
}

} // namespace

DemoServices::DemoServices(int adapterCount)
{
    const int count = std::clamp(adapterCount, 0, kMaxAdapters);
    for (int i = 0; i < count; ++i) {
        const DemoAdapter& adapter = kAdapters.at(i);
        mInventory.addAdapter(
            QString::fromLatin1(adapter.address), QString::fromLatin1(adapter.mask), kEthernet,
            adapter.index, macBytes(adapter.mac),
            QString::fromLatin1(adapter.description.data(), qsizetype(adapter.description.size())));
    }
    AdapterInventory::install(&mInventory);
}

DemoServices::~DemoServices()
{
    AdapterInventory::install(nullptr);
}
