#pragma once

#include "pcnet/CAdapters.h"

#include <memory>

// Reads the PC's adapter list from the current adapter inventory.
class CAdapterHelper
{
public:
    // Every read asks the system again and hands out a new collection, so a
    // caller never sees another caller's changes or a stale list.
    std::shared_ptr<CAdapters> Adapters();
    void setAdapters(std::shared_ptr<CAdapters> adapters) { mAdapters = std::move(adapters); }

private:
    std::shared_ptr<CAdapters> mAdapters;
};
