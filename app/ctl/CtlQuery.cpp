// kv5300ctl query [SERIAL]: the Zing query of a scan, and every identity
// answer heard within 5 seconds.

#include "CtlAdapterChoice.h"
#include "CtlZing.h"

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "pcnet/FormatMAC.h"
#include "zing/clsZinger.h"

#include <QSet>

namespace
{

// Product id and model run to the end of the datagram; the end marker
// (a NUL) is where the unit's text stops and the digest begins.
QString beforeEndMarker(const QString& text)
{
    return text.left(text.indexOf(QChar(0)));
}

int runQuery(CtlContext& context)
{
    if (context.args.size() > 1)
        return CtlUsageError(context, QStringLiteral("query"),
                             QStringLiteral("too many arguments"));
    const AdapterEntry* adapter = CtlChosenAdapter(context);
    if (!adapter)
        return kExitFailed;

    clsZinger zinger;
    zinger.SetMac(*adapter);
    QSet<QString> printed;
    QObject::connect(&zinger, &clsZinger::ZingIDResponse,
                     [&](const QByteArray& mac, const QString& serial, const QString& ip,
                         const QString& unitId, const QString& productId, const QString& modelId) {
                         const QString line = QStringList{CtlEscaped(serial),
                                                          ModVel::FormatMAC(mac),
                                                          CtlEscaped(ip),
                                                          CtlEscaped(unitId),
                                                          CtlEscaped(beforeEndMarker(productId)),
                                                          CtlEscaped(beforeEndMarker(modelId))}
                                                  .join(QLatin1Char('\t'));
                         // Every unit answers both query datagrams.
                         if (printed.contains(line))
                             return;
                         printed.insert(line);
                         context.out << line << Qt::endl;
                     });
    zinger.SendQuery(context.args.value(0));
    if (ProgramIsEnding())
        return kExitFailed;
    PauseProcessingEvents(kCtlListenTime);
    return printed.isEmpty() ? kExitFailed : kExitOk;
}

const bool registered = CtlRegistry::add(
    {QStringLiteral("query"), QStringLiteral("query [SERIAL]"),
     QStringLiteral("Zing query; prints serial, MAC, IP, unit id, product id, model per unit"),
     CtlReach::Lan, runQuery});

} // namespace
