#pragma once

#include "app/KeyedCollection.h"
#include "units/CVelUnitInfo.h"

#include <memory>

// The units found by a scan, in the order they first answered, keyed by serial.
using CVelUnitInfos = KeyedCollection<CVelUnitInfo>;

namespace Module1
{

// The unit being configured, chosen on the unit search page.
extern std::shared_ptr<CVelUnitInfo> gSelectedUnit;

} // namespace Module1
