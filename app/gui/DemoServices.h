#pragma once

#include "pcnet/SimulatedAdapterInventory.h"
#include "pcnet/SimulatedIcmpEcho.h"
#include "pcnet/SimulatedPcNetConfig.h"
#include "sim/SimulatedLan.h"

// Everything the demonstration (--demo) puts in place of the PC's real
// services, so that the wizard can be tried without touching any network:
// a made-up PC with one to three Ethernet adapters, each taking its address
// by DHCP with a gateway and a name server, and a LAN inside the program on
// which simulated KV5300s answer the wizard's datagrams and pings. Installed
// while the object lives.
class DemoServices
{
public:
    static constexpr int kMaxAdapters = 3;
    static constexpr int kMaxUnits = 5;

    explicit DemoServices(int adapterCount = 1, int unitCount = 1);
    ~DemoServices();

    DemoServices(const DemoServices&) = delete;
    DemoServices& operator=(const DemoServices&) = delete;

private:
    void addAdapters(int count);
    void addUnits(int count);

    SimulatedAdapterInventory mInventory;
    SimulatedPcNetConfig mPcConfig;
    SimulatedIcmpEcho mEcho;
    SimulatedLan mLan;
};
