#pragma once

#include "pcnet/AdapterInventory.h"

#include <QByteArray>
#include <QString>

// A made-up PC for the demo and the page tests: it reports exactly the
// adapters it was given, in the order they were added.
class SimulatedAdapterInventory : public AdapterInventory
{
public:
    // Adds an adapter and its interface row (`description`).
    void addAdapter(const QString& address, const QString& mask, qint32 type, qint32 index,
                    const QByteArray& mac, const QString& description);
    // false: every read behaves like a system that cannot list its adapters.
    void setSupported(bool supported) { mSupported = supported; }

    QList<CAdapter> ReadAdapterList() override;
    QList<CInterface> ReadInterfaceTable() override;

private:
    QList<CAdapter> mAdapters;
    QList<CInterface> mInterfaces;
    bool mSupported = true;
};
