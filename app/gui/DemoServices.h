#pragma once

#include "pcnet/SimulatedAdapterInventory.h"

// Everything the demonstration (--demo) puts in place of the PC's real
// services, so that the wizard can be tried without touching any network:
// a made-up PC with one to three Ethernet adapters. Installed while the
// object lives.
class DemoServices
{
public:
    static constexpr int kMaxAdapters = 3;

    explicit DemoServices(int adapterCount = 1);
    ~DemoServices();

    DemoServices(const DemoServices&) = delete;
    DemoServices& operator=(const DemoServices&) = delete;

private:
    SimulatedAdapterInventory mInventory;
};
