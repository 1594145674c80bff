// kv5300ctl free-ip ADDRESS MASK: the free address search of the unit address page.

#include "CtlCommand.h"

#include "pcnet/PingHost.h"
#include "scan/FindFreeIP.h"

#include <arpa/inet.h>

namespace
{

int runFreeIp(CtlContext& context)
{
    if (context.args.size() != 2)
        return CtlUsageError(context, QStringLiteral("free-ip"));
    // The search returns 0 when it finds nothing, and that is reported as a failure (exit 1).
    const quint32 free = ModVel::FindFreeIP(context.args.at(0), context.args.at(1));
    if (free == 0) {
        context.err << "kv5300ctl: no free address found" << Qt::endl;
        return kExitFailed;
    }
    // The result goes through htonl before formatting, so IPToString receives it in network byte
    // order.
    context.out << ModVel::IPToString(htonl(free)) << Qt::endl;
    return kExitOk;
}

// Registered as Lan, since the search pings addresses of the subnet.
const bool registered =
    CtlRegistry::add({QStringLiteral("free-ip"), QStringLiteral("free-ip ADDRESS MASK"),
                      QStringLiteral("first address of the subnet that does not answer a ping"),
                      CtlReach::Lan, runFreeIp});

} // namespace
