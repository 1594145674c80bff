/*
 * Keeps the leading MAC bytes and caches their colon text.
 */
#include "pcnet/CAdapter.h"

#include "pcnet/FormatMAC.h"

void CAdapter::SetPhysAddr(int length, const QByteArray& bytes)
{
    mAddress = length > 0 ? bytes.left(length) : QByteArray();
    mAddressText = ModVel::FormatMAC(mAddress);
}
