/*
 * Defines the wizard-wide globals with their start values. ResetSharedState puts each one back to
 * the same value, so a later wizard run in the same process starts from the same state.
 */
#include "app/SharedState.h"

namespace Module1
{

int gAdapterCount = 0;
int gSelectedAdapter = 0;
int gSelectedSerial = 0;

bool gDHCPServerPresent = false;
bool gPCUsesDHCP = false;
bool gPCCanPingUnit = false;
bool gPCGatewayIsUnit = false;
bool gPCDNSIsUnit = false;
bool gUnitIPUsable = false;

qint16 gConfigOption = 0;
QString gUnitIP;

QString gAPNEntry;
QString gPINEntry;
QString gPPPUsernameEntry;
QString gPPPPasswordEntry;

bool gGPRSTestOK = false;

void ResetSharedState()
{
    // Every value set here must match its definition above, or a reset run would begin differently
    // from a fresh start.
    gAdapterCount = 0;
    gSelectedAdapter = 0;
    gSelectedSerial = 0;
    gDHCPServerPresent = gPCUsesDHCP = gPCCanPingUnit = false;
    gPCGatewayIsUnit = gPCDNSIsUnit = gUnitIPUsable = false;
    gConfigOption = 0;
    gUnitIP.clear();
    gAPNEntry.clear();
    gPINEntry.clear();
    gPPPUsernameEntry.clear();
    gPPPPasswordEntry.clear();
    gGPRSTestOK = false;
}

} // namespace Module1
