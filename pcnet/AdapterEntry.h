#pragma once

#include "pcnet/CAdapter.h"

#include <QByteArray>
#include <QList>

#include <memory>

// A usable adapter of the PC: its MAC bytes as read at start-up and its record.
struct AdapterEntry {
    QByteArray MACBytes;
    std::shared_ptr<CAdapter> Adapter;
};

namespace Module1
{

// The PC's usable adapters (Ethernet with an IPv4 address), from index 0, in
// the order of the adapter list; built once at start-up by LoadAdapters().
extern QList<AdapterEntry> gAdapters;

} // namespace Module1
