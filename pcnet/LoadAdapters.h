#pragma once

#include "pcnet/AdapterEntry.h"

namespace Module1
{

// Fills gAdapters with the PC's usable adapters - Ethernet (type 6) with an
// IPv4 address other than 0.0.0.0 - in the order of the adapter list, and
// returns how many there are.
int LoadAdapters();

} // namespace Module1
