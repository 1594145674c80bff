#pragma once

#include "app/KeyedCollection.h"
#include "pcnet/CInterface.h"

// The interface table, keyed by the row's InterfaceIndex as decimal text.
using CInterfaces = KeyedCollection<CInterface>;
