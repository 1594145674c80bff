#pragma once

#include "pcnet/AdapterInventory.h"

#include <QString>

// The running system's adapters, as the calling thread's network namespace
// sees them: one record per link in interface index order, with its first
// IPv4 address and mask ("0.0.0.0" when it has none) and its hardware
// address. Types follow the interface type numbers the wizard was made for:
// Ethernet 6, Wi-Fi 71, loopback 24, PPP 23, tunnels 131, anything without
// an obvious number 1 ("other").
class LinuxAdapterInventory : public AdapterInventory
{
public:
    // `netClassDir` is where the kernel describes each link (drivers, Wi-Fi).
    explicit LinuxAdapterInventory(QString netClassDir = QStringLiteral("/sys/class/net"));

    QList<CAdapter> ReadAdapterList() override;
    // Descriptions are the link name, with the driver in brackets when the
    // link belongs to a device: "eth0 (virtio_net)".
    QList<CInterface> ReadInterfaceTable() override;

private:
    QString mNetClassDir;
};
