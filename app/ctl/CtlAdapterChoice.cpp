/*
 * Reloads the adapter list on every call and checks the --adapter index against it. When there is
 * no adapter or no such index, it writes the reason to err and returns nullptr.
 */
#include "CtlAdapterChoice.h"

#include "pcnet/LoadAdapters.h"

const AdapterEntry* CtlChosenAdapter(CtlContext& context)
{
    const int count = Module1::LoadAdapters();
    if (count == 0) {
        context.err << "kv5300ctl: this PC has no Ethernet adapter with an IPv4 address"
                    << Qt::endl;
        return nullptr;
    }
    if (context.adapter >= count) {
        context.err << "kv5300ctl: there is no adapter " << context.adapter << " (0 to "
                    << count - 1 << ", see 'adapters')" << Qt::endl;
        return nullptr;
    }
    return &Module1::gAdapters.at(context.adapter);
}
