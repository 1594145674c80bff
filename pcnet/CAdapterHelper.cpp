/*
 * Builds a fresh collection from the current inventory on each call, keying each adapter by its
 * interface index as decimal text, such as "3".
 */
#include "pcnet/CAdapterHelper.h"

#include "pcnet/AdapterInventory.h"

std::shared_ptr<CAdapters> CAdapterHelper::Adapters()
{
    mAdapters = std::make_shared<CAdapters>();
    for (const CAdapter& adapter : AdapterInventory::current().ReadAdapterList())
        mAdapters->Add(std::make_shared<CAdapter>(adapter),
                       QString::number(adapter.InterfaceIndex));
    return mAdapters;
}
