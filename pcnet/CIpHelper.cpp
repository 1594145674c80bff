/*
 * Builds a fresh collection of interface rows on each call, each keyed by its interface index as
 * decimal text.
 */
#include "pcnet/CIpHelper.h"

#include "pcnet/AdapterInventory.h"

std::shared_ptr<CInterfaces> CIpHelper::Interfaces()
{
    mInterfaces = std::make_shared<CInterfaces>();
    for (const CInterface& row : AdapterInventory::current().ReadInterfaceTable())
        mInterfaces->Add(std::make_shared<CInterface>(row), QString::number(row.InterfaceIndex));
    return mInterfaces;
}
