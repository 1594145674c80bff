#pragma once

#include "app/KeyedCollection.h"
#include "pcnet/CAdapter.h"

// The adapter list, keyed by the adapter's InterfaceIndex as decimal text.
using CAdapters = KeyedCollection<CAdapter>;
