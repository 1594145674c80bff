// kv5300ctl adapters: the PC adapters the wizard can use, numbered as
// --adapter takes them.

#include "CtlCommand.h"

#include "pcnet/CIpHelper.h"
#include "pcnet/LoadAdapters.h"

namespace
{

int runAdapters(CtlContext& context)
{
    // The command takes no arguments; any that are given make a usage error (exit 2).
    if (!context.args.isEmpty())
        return CtlUsageError(context, QStringLiteral("adapters"),
                             QStringLiteral("too many arguments"));
    const int count = Module1::LoadAdapters();
    if (count == 0) {
        context.err << "kv5300ctl: no usable network adapter (Ethernet with an IPv4 address)"
                    << Qt::endl;
        return kExitFailed;
    }
    // Each adapter's description is looked up by its interface index, written as decimal text.
    const auto interfaces = CIpHelper().Interfaces();
    for (int i = 0; i < count; ++i) {
        const auto& adapter = Module1::gAdapters.at(i).Adapter;
        const auto row = interfaces->Item(QString::number(adapter->InterfaceIndex));
        // Prints one tab-separated line per adapter: its --adapter number, adapter address, IP,
        // mask and description. The description is empty when no interface row matches.
        context.out << i << '\t' << adapter->AdapterAddress() << '\t' << adapter->IPAddress << '\t'
                    << adapter->Mask << '\t' << (row ? row->InterfaceDescription : QString())
                    << '\n';
    }
    return kExitOk;
}

const bool registered = CtlRegistry::add({QStringLiteral("adapters"), QStringLiteral("adapters"),
                                          QStringLiteral("list the usable PC adapters"),
                                          CtlReach::ThisPc, runAdapters});

} // namespace
