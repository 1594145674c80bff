#pragma once

#include "CtlCommand.h"

#include "pcnet/AdapterEntry.h"

// Loads the PC's usable adapters and returns the one --adapter chose, or
// nullptr after telling the user why there is none.
const AdapterEntry* CtlChosenAdapter(CtlContext& context);
