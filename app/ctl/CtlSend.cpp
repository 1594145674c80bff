// kv5300ctl send SERIAL COMMAND...: one Zing command datagram (one command
// line per argument), and every response heard within 5 seconds.

#include "CtlAdapterChoice.h"
#include "CtlZing.h"

#include "app/EventWait.h"
#include "zing/clsZinger.h"

namespace
{

int runSend(CtlContext& context)
{
    // Needs a serial and at least one command. Every argument after the serial becomes one command
    // line of the same datagram.
    if (context.args.size() < 2)
        return CtlUsageError(context, QStringLiteral("send"),
                             QStringLiteral("a serial number and a command are needed"));
    const AdapterEntry* adapter = CtlChosenAdapter(context);
    if (!adapter)
        return kExitFailed;

    clsZinger zinger;
    zinger.SetMac(*adapter);
    // Counts responses from any serial, so the exit code only says whether anything answered.
    int heard = 0;
    QObject::connect(
        &zinger, &clsZinger::ZingCMDResponse, [&](const QString& serial, const QString& response) {
            ++heard;
            context.out << CtlEscaped(serial) << '\t' << CtlEscaped(response) << Qt::endl;
        });
    // When the datagram cannot be sent, the reason is printed and the tool does not listen.
    if (!zinger.SendZingCmds(context.args.first(), context.args.mid(1))) {
        context.err << "kv5300ctl: nothing sent: " << zinger.lastError() << Qt::endl;
        return kExitFailed;
    }
    // The handler above prints responses as they arrive while events are processed during this
    // pause.
    PauseProcessingEvents(kCtlListenTime);
    return heard > 0 ? kExitOk : kExitFailed;
}

const bool registered = CtlRegistry::add(
    {QStringLiteral("send"), QStringLiteral("send SERIAL COMMAND..."),
     QStringLiteral("one Zing datagram, one command line per argument; prints each response"),
     CtlReach::Lan, runSend});

} // namespace
