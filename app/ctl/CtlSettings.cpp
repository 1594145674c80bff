// kv5300ctl settings: the settings in effect, as read from the store.

#include "CtlCommand.h"

#include "app/Settings.h"

namespace
{

int runSettings(CtlContext& context)
{
    if (!context.args.isEmpty())
        return CtlUsageError(context, QStringLiteral("settings"),
                             QStringLiteral("too many arguments"));
    // Prints the two values that main loaded from the store before running any command, one
    // KEY=value per line.
    context.out << "RebootTime=" << Module1::RebootTime << '\n'
                << "PingTimeout=" << Module1::PingTimeout << '\n';
    return kExitOk;
}

// ThisPc: sends nothing, so the help shows this command without the asterisk.
const bool registered = CtlRegistry::add({QStringLiteral("settings"), QStringLiteral("settings"),
                                          QStringLiteral("show RebootTime and PingTimeout"),
                                          CtlReach::ThisPc, runSettings});

} // namespace
