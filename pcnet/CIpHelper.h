#pragma once

#include "pcnet/CInterfaces.h"

#include <memory>

// Reads the PC's interface table (for adapter descriptions) from the current
// adapter inventory.
class CIpHelper
{
public:
    // Every read asks the system again and hands out a new collection.
    std::shared_ptr<CInterfaces> Interfaces();
    void setInterfaces(std::shared_ptr<CInterfaces> interfaces)
    {
        mInterfaces = std::move(interfaces);
    }

private:
    std::shared_ptr<CInterfaces> mInterfaces;
};
