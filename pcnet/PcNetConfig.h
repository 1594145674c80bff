#pragma once

#include "pcnet/AdapterEntry.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Why a question to the PC's configuration service has no answer.
enum class PcNetStatus {
    Answered,       // the adapter was found and the service answered
    ServiceAbsent,  // the configuration service cannot be reached
    AdapterMissing, // the service knows no adapter with this MAC
    Failed,         // an error on the way; nothing is known
};

template <typename T>
struct PcNetAnswer {
    PcNetStatus status = PcNetStatus::Failed;
    T value{};
};

// The PC adapter's IP configuration as a configuration service keeps it. The
// program uses NetworkManager; the demo and the page tests install a
// simulated one. Every call names the adapter by its MAC text (FormatMAC),
// which the service compares without regard to case. No state is kept
// between calls.
class PcNetConfig
{
public:
    virtual ~PcNetConfig();

    virtual PcNetAnswer<bool> dhcpEnabled(const QString& mac) = 0;
    // Empty lists where the adapter has none.
    virtual PcNetAnswer<QStringList> gateways(const QString& mac) = 0;
    virtual PcNetAnswer<QStringList> nameServers(const QString& mac) = 0;
    virtual PcNetAnswer<QStringList> addresses(const QString& mac) = 0;
    virtual PcNetAnswer<QStringList> masks(const QString& mac) = 0;

    // Changes answer the service's result code: 0 in effect now, 1 in effect
    // after a restart, any other positive number a refusal or failure.
    virtual PcNetAnswer<int> enableStatic(const QString& mac, const QString& address,
                                          const QString& mask) = 0;
    virtual PcNetAnswer<int> setGateways(const QString& mac, const QString& gateway) = 0;
    // An empty list hands the name servers back to DHCP.
    virtual PcNetAnswer<int> setDNSServerSearchOrder(const QString& mac,
                                                     const QStringList& servers) = 0;
    virtual PcNetAnswer<int> enableDHCP(const QString& mac) = 0;
    virtual PcNetAnswer<int> releaseDHCPLease(const QString& mac) = 0;
    virtual PcNetAnswer<int> renewDHCPLease(const QString& mac) = 0;
    virtual PcNetAnswer<int> setWINSServer(const QString& mac, const QString& primary,
                                           const QString& secondary) = 0;

    // Whether this user may change the adapter's settings at all; `reason`
    // says why not.
    virtual bool canConfigure(const QString& mac, QString* reason) = 0;

    // NetworkManager unless another service was installed.
    static PcNetConfig& current();
    // Not owned; nullptr goes back to NetworkManager.
    static void install(PcNetConfig* config);
};

// Result codes of the configuration service shared by its implementations.
namespace PcNetCode
{
inline constexpr int kDone = 0;
inline constexpr int kDoneAfterRestart = 1;
inline constexpr int kNotSupported = 64;
inline constexpr int kUnknownFailure = 65;
inline constexpr int kInvalidSubnetMask = 66;
inline constexpr int kInvalidAddress = 70;
inline constexpr int kInvalidGateway = 71;
inline constexpr int kCannotRenewLease = 82;
inline constexpr int kAccessDenied = 91;
inline constexpr int kNotConfigurable = 97;
inline constexpr int kDHCPNotEnabled = 100;
} // namespace PcNetCode

namespace ModVel
{

// What AdapterGetDNS gives when the adapter has no name server: a text that
// equals no address.
inline constexpr const char* kNoDNSServer = "none";

// Readers. AdapterGetDHCPEnabled: 1 DHCP, 0 static, 2 no service or no such
// adapter, -1 on error. The others give the empty text when nothing is known.
int AdapterGetDHCPEnabled(const AdapterEntry& adapter);
QString AdapterGetGateway(const AdapterEntry& adapter);
QString AdapterGetDNS(const AdapterEntry& adapter);
QString AdapterGetIP(const AdapterEntry& adapter, qint32 index);
QString AdapterGetSubnet(const AdapterEntry& adapter, qint32 index);

// Changes: the service's result code (0, 1 or a positive failure), or -1
// when a required text is empty, the service or the adapter is missing, an
// error came on the way, or the program is ending.
qint32 AdapterSetStatic(const AdapterEntry& adapter, const QString& address, const QString& mask);
qint32 AdapterSetGateway(const AdapterEntry& adapter, const QString& gateway);
qint32 AdapterSetDNS(const AdapterEntry& adapter, const QString& server);
qint32 AdapterEnableDHCP(const AdapterEntry& adapter);
qint32 AdapterReleaseLease(const AdapterEntry& adapter);
qint32 AdapterRenewLease(const AdapterEntry& adapter);
// Clears the WINS servers, then the static name servers, telling the user of
// a step that failed; 1 when either step asks for a restart.
qint32 AdapterResetWINSAndDNS(const AdapterEntry& adapter);

// Whether the wizard may re-configure this adapter; `reason` says why not.
bool CanConfigurePC(const AdapterEntry& adapter, QString* reason = nullptr);

} // namespace ModVel
