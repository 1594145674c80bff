/*
 * Keeps one process-wide pointer to an installed inventory. When none is installed, it falls back
 * to a Linux inventory built on first use.
 */
#include "pcnet/AdapterInventory.h"

#include "app/Prompts.h"
#include "pcnet/LinuxAdapterInventory.h"

namespace
{
AdapterInventory* gInstalled = nullptr;
} // namespace

AdapterInventory::~AdapterInventory() = default;

AdapterInventory& AdapterInventory::current()
{
    if (gInstalled)
        return *gInstalled;
    // Built only on the first call made with nothing installed.
    static LinuxAdapterInventory running;
    return running;
}

void AdapterInventory::install(AdapterInventory* inventory)
{
    gInstalled = inventory;
}

void AdapterInventory::reportNotSupported()
{
    MsgBox(QStringLiteral("IP Helper is not supported by this system."));
}
