#pragma once

#include "CtlCommand.h"

#include "unitcmd/clsUnitQuerier.h"
#include "zing/clsZinger.h"

#include <memory>

// What every unit command of the tool talks through: the transceiver,
// signing with and sending out of the adapter that --adapter chose, and a
// querier for the one unit named on the command line. No scan is needed: the
// datagram itself names the unit's serial.
struct CtlUnitLink {
    QString serial;
    clsZinger zinger;
    clsUnitQuerier querier;
};

// Whether `text` names exactly one unit: decimal digits of a serial number
// from 1 to 2147483647 (0 would address every unit on the LAN).
bool CtlIsUnitSerial(const QString& text);

// Checks the command's argument count (first argument: the serial) and
// opens the link. Sets `exitCode` and returns nullptr when the command
// cannot go on: bad usage (kExitUsage) or no adapter (kExitFailed).
std::unique_ptr<CtlUnitLink> CtlUnitCommandStart(CtlContext& context, const QString& name,
                                                 int minArgs, int maxArgs, int* exitCode);

// Tells the user when a value cannot be sent to the unit as typed (a double
// quote, a control character, or a character beyond Latin-1); `what` names
// the field. Returns whether it can.
bool CtlCheckSendable(CtlContext& context, const QString& what, const QString& value);

// The exit code of an operation's result, saying on failure what failed.
int CtlUnitResult(CtlContext& context, const QString& name, bool ok);
