#pragma once

#include <QString>
#include <QtGlobal>

// State the wizard pages share for the whole run. The adapter list lives
// beside the adapter records (pcnet/AdapterEntry.h) and the chosen unit
// beside the unit records (units/CVelUnitInfos.h).
namespace Module1
{

extern int gAdapterCount;
extern int gSelectedAdapter;
extern int gSelectedSerial;

// Findings of the configuration choice page.
extern bool gDHCPServerPresent;
extern bool gPCUsesDHCP;
extern bool gPCCanPingUnit;
extern bool gPCGatewayIsUnit;
extern bool gPCDNSIsUnit;
extern bool gUnitIPUsable;

extern qint16 gConfigOption;
extern QString gUnitIP;

// What the user typed on the GPRS settings page; "!" stands for an empty field.
extern QString gAPNEntry;
extern QString gPINEntry;
extern QString gPPPUsernameEntry;
extern QString gPPPPasswordEntry;

extern bool gGPRSTestOK;

// Back to the values the program starts with (tests run several wizards in one process).
void ResetSharedState();

} // namespace Module1
