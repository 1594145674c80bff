/*
 * Keeps the adapters and interface rows from addAdapter in two lists filled side by side, and
 * returns copies on each read. When support is switched off, each read reports that instead and
 * returns an empty list.
 */
#include "pcnet/SimulatedAdapterInventory.h"

void SimulatedAdapterInventory::addAdapter(const QString& address, const QString& mask, qint32 type,
                                           qint32 index, const QByteArray& mac,
                                           const QString& description)
{
    CAdapter adapter;
    adapter.IPAddress = address;
    adapter.Mask = mask;
    adapter.InterfaceType = type;
    adapter.InterfaceIndex = index;
    // The MAC's length is taken from the byte array itself.
    adapter.SetPhysAddr(int(mac.size()), mac);
    mAdapters << adapter;
    mInterfaces << CInterface{index, description};
}

QList<CAdapter> SimulatedAdapterInventory::ReadAdapterList()
{
    // The stored adapters stay in place and come back once support is switched on again.
    if (!mSupported) {
        reportNotSupported();
        return {};
    }
    return mAdapters;
}

QList<CInterface> SimulatedAdapterInventory::ReadInterfaceTable()
{
    if (!mSupported) {
        reportNotSupported();
        return {};
    }
    return mInterfaces;
}
