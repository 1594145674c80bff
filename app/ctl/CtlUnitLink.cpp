/*
 * Shared start for commands that address one unit by serial. CtlUnitCommandStart checks the
 * argument count and the serial, then openLink binds a new transceiver to the chosen adapter.
 * CtlCheckSendable and CtlUnitResult turn a value check and an operation's result into messages
 * and exit codes.
 */
#include "CtlUnitLink.h"

#include "CtlAdapterChoice.h"

#include <limits>

namespace
{

std::unique_ptr<CtlUnitLink> openLink(CtlContext& context, const QString& serial)
{
    const AdapterEntry* adapter = CtlChosenAdapter(context);
    if (!adapter)
        return nullptr;
    auto link = std::make_unique<CtlUnitLink>();
    link->serial = serial;
    link->zinger.SetMac(*adapter);
    return link;
}

} // namespace

bool CtlIsUnitSerial(const QString& text)
{
    // Ten digits is the most that can reach the upper bound. The loop then rejects signs and every
    // other non-digit before conversion.
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Ten digits still fit in qint64, so 9999999999 converts and is refused by the upper bound;
    // "0" and "000" are refused by the lower one.
    const qint64 number = text.toLongLong();
    return number > 0 && number <= std::numeric_limits<qint32>::max();
}

std::unique_ptr<CtlUnitLink> CtlUnitCommandStart(CtlContext& context, const QString& name,
                                                 int minArgs, int maxArgs, int* exitCode)
{
    const auto count = context.args.size();
    // The count is checked before the serial, so a missing serial gives the plain usage rather
    // than a serial message.
    if (count < minArgs || count > maxArgs) {
        *exitCode = CtlUsageError(context, name);
        return nullptr;
    }
    if (!CtlIsUnitSerial(context.args.first())) {
        *exitCode = CtlUsageError(
            context, name,
            QStringLiteral("%1 is not a unit's serial number").arg(context.args.first()));
        return nullptr;
    }
    auto link = openLink(context, context.args.first());
    *exitCode = link ? kExitOk : kExitFailed;
    return link;
}

bool CtlCheckSendable(CtlContext& context, const QString& what, const QString& value)
{
    if (clsUnitQuerier::IsSendableValue(value))
        return true;
    context.err << "kv5300ctl: the " << what
                << " holds a character that cannot be sent to the unit (a double quote, a "
                   "control character or a character beyond Latin-1)"
                << Qt::endl;
    return false;
}

int CtlUnitResult(CtlContext& context, const QString& name, bool ok)
{
    if (ok)
        return kExitOk;
    context.err << "kv5300ctl: " << name
                << ": the unit refused or did not answer (-v shows the unit's log)" << Qt::endl;
    return kExitFailed;
}
