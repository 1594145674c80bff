/*
 * Implements the shared steps of clsUnitQuerier's operations: status-log lines keyed by the unit's
 * serial, single exchanges through the querier, and sends judged by an "OK" answer. Both guarded
 * pointers are checked again before every exchange. If the querier or transceiver is destroyed
 * while events run, ask() returns an empty Exchange and sendOk() fails.
 */
#include "unitcmd/UnitCommandSteps.h"

#include "app/StatusLog.h"
#include "zing/clsZinger.h"

#include <algorithm>

namespace
{
// Seconds handed to exchange() for each sendOk().
constexpr qint32 kCommandTimeout = 5; // seconds
} // namespace

UnitCommandSteps::UnitCommandSteps(clsUnitQuerier* querier, const QString& serial,
                                   clsZinger& zinger)
    : mQuerier(querier), mZinger(&zinger), mSerial(serial)
{
}

void UnitCommandSteps::log(const QString& text) const
{
    AddLogEntry(mSerial, text);
}

bool UnitCommandSteps::logResult(const QString& subject, bool ok, const QString& verb) const
{
    log(subject + (ok ? QStringLiteral(" ") : QStringLiteral(" not ")) + verb);
    return ok;
}

bool UnitCommandSteps::sendable(const QStringList& values)
{
    return std::all_of(values.cbegin(), values.cend(), &clsUnitQuerier::IsSendableValue);
}

clsUnitQuerier::Exchange UnitCommandSteps::ask(const QString& command, qint32 timeout,
                                               const QString& sought) const
{
    // A destroyed querier or transceiver leaves its QPointer null. The default Exchange then has
    // sent false and empty text.
    if (!mQuerier || !mZinger)
        return {};
    return mQuerier->exchange(*mZinger, mSerial, command, timeout, sought);
}

bool UnitCommandSteps::sendOk(const QString& command) const
{
    // An empty text, from a time-out or an exchange refused before sending, never contains "OK",
    // so the send counts as failed.
    return ask(command, kCommandTimeout).text.contains(QLatin1String("OK"), Qt::CaseInsensitive);
}

bool UnitCommandSteps::sendAllOk(const QStringList& commands) const
{
    // all_of stops at the first false, so no later command is sent; an empty list yields true.
    return std::all_of(commands.cbegin(), commands.cend(),
                       [this](const QString& command) { return sendOk(command); });
}
