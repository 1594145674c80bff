#pragma once

#include "pcnet/CAdapter.h"
#include "pcnet/CInterface.h"

#include <QList>

// Where the PC's adapter list and interface table come from: the running
// system, or a made-up PC for the demo and the page tests.
class AdapterInventory
{
public:
    virtual ~AdapterInventory();

    // One record per network adapter, in the system's order.
    virtual QList<CAdapter> ReadAdapterList() = 0;
    // One row per interface, with a readable description.
    virtual QList<CInterface> ReadInterfaceTable() = 0;

    // The Linux inventory unless another one was installed.
    static AdapterInventory& current();
    // Not owned; nullptr goes back to the Linux inventory.
    static void install(AdapterInventory* inventory);

protected:
    // The system cannot list its adapters: the user is told, and the read
    // gives nothing.
    static void reportNotSupported();
};
