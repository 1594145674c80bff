#pragma once

#include <QString>
#include <QtGlobal>

namespace ModVel
{

// The first host address of the subnet of `address` and `mask` (both dotted)
// that does not answer an echo within Module1::PingTimeout, walking upwards
// from the network address plus one to the broadcast address minus one. The
// result is in host byte order (192.168.1.2 is 0xC0A80102); 0 when every
// candidate answers, the subnet has none, a text is no address, or this
// program may not ping at all. Blocks without running events.
quint32 FindFreeIP(const QString& address, const QString& mask);

} // namespace ModVel
