#include "app/gui/DemoServices.h"

#include "pcnet/FormatMAC.h"
#include "sim/Kv5300Unit.h"
#include "zing/ZingTransport.h"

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
    const char* gateway; // also the name server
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
     "192.168.0.1",
     2,
     {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF},
     "Intel(R) PRO/1000 MT Network Connection\0"sv},
    {"10.20.30.40",
     "255.255.0.0",
     "10.20.0.1",
     3,
     {0x00, 0x1B, 0x21, 0x3A, 0x4F, 0x10},
     "Realtek PCIe GBE Family Controller     "sv},
    {"172.16.5.9",
     "255.255.255.0",
     "172.16.5.1",
     7,
     {0x00, 0x50, 0x56, 0xC0, 0x00, 0x08},
     "USB 2.0 10/100M Ethernet Adaptor"sv},
}};

// The units sit beside the first adapter, numbered from 192.168.0.99.
constexpr int kFirstUnitHost = 99;
constexpr int kFirstUnitSerial = 20071234;
// A unit answers a ping within a few milliseconds, as on a real LAN.
constexpr int kEchoDelayMs = 2;

QByteArray macBytes(const std::array<quint8, 6>& mac)
{
    return QByteArray(reinterpret_cast<const char*>(mac.data()), int(mac.size()));
}

} // namespace

DemoServices::DemoServices(int adapterCount, int unitCount)
{
    addAdapters(std::clamp(adapterCount, 0, kMaxAdapters));
    addUnits(std::clamp(unitCount, 0, kMaxUnits));
    mEcho.setRealTime(true);
    AdapterInventory::install(&mInventory);
    PcNetConfig::install(&mPcConfig);
    IcmpEcho::install(&mEcho);
    ZingTransport::installFactory(
        mLan.factory(QHostAddress(QString::fromLatin1(kAdapters.front().address))));
}

DemoServices::~DemoServices()
{
    ZingTransport::installFactory({});
    IcmpEcho::install(nullptr);
    PcNetConfig::install(nullptr);
    AdapterInventory::install(nullptr);
}

void DemoServices::addAdapters(int count)
{
    for (int i = 0; i < count; ++i) {
        const DemoAdapter& adapter = kAdapters.at(i);
        const QString address = QString::fromLatin1(adapter.address);
        const QString mask = QString::fromLatin1(adapter.mask);
        const QString gateway = QString::fromLatin1(adapter.gateway);
        mInventory.addAdapter(
            address, mask, kEthernet, adapter.index, macBytes(adapter.mac),
            QString::fromLatin1(adapter.description.data(), qsizetype(adapter.description.size())));

        SimulatedPcNetConfig::Adapter configuration;
        configuration.mac = ModVel::FormatMAC(macBytes(adapter.mac));
        configuration.dhcp = true;
        configuration.addresses = {address};
        configuration.masks = {mask};
        configuration.gateways = {gateway};
        configuration.nameServers = {gateway};
        mPcConfig.adapters << configuration;
        // The PC answers its own pings.
        mEcho.answer(address, kEchoDelayMs);
    }
}

void DemoServices::addUnits(int count)
{
    for (int i = 0; i < count; ++i) {
        SimUnitIdentity identity;
        identity.serial = QString::number(kFirstUnitSerial + i);
        identity.mac = QByteArray::fromHex("001EC05A30") + char(0x01 + i);
        identity.ip = QStringLiteral("192.168.0.%1").arg(kFirstUnitHost + i);
        identity.modelId = QStringLiteral("KV5300");
        mLan.addUnit(identity);
        mEcho.answer(identity.ip, kEchoDelayMs);
    }
}
