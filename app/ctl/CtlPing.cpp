// kv5300ctl ping HOST [PAYLOAD]: one ICMP echo, as the wizard sends it.

#include "CtlCommand.h"

#include "app/Settings.h"
#include "pcnet/PingHost.h"

namespace
{

// Prints yes or no, and the exit code follows the same answer.
int runPing(CtlContext& context)
{
    // Takes a host and at most one payload; none, or three or more arguments, gives the usage and
    // kExitUsage.
    if (context.args.isEmpty() || context.args.size() > 2)
        return CtlUsageError(context, QStringLiteral("ping"));
    const QString payload =
        context.args.size() == 2 ? context.args.at(1) : QStringLiteral("LIVELINESS CHECK");
    // Waits no longer than the PingTimeout that main loaded before running the command.
    const bool answered = ModVel::PingHost(context.args.first(), payload, Module1::PingTimeout);
    context.out << (answered ? "yes" : "no") << Qt::endl;
    return answered ? kExitOk : kExitFailed;
}

const bool registered = CtlRegistry::add(
    {QStringLiteral("ping"), QStringLiteral("ping HOST [PAYLOAD]"),
     QStringLiteral("one ICMP echo within PingTimeout; prints yes or no"), CtlReach::Lan, runPing});

} // namespace
