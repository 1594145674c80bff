/*
 * Routes the wizard's ModVel adapter functions to PcNetConfig::current(): an installed service, or
 * else a NetworkManagerConfig made on first use. Each function names the adapter by its formatted
 * MAC, asks the service, and folds the PcNetAnswer status into a plain value: empty text, -1, 2,
 * or the service's code. A change is refused with -1, before anything is sent, when a required
 * text is empty or the program is ending.
 */
#include "pcnet/PcNetConfig.h"

#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "pcnet/FormatMAC.h"
#include "pcnet/NetworkManagerConfig.h"

namespace
{

// The installed service, not owned; null means the NetworkManager default.
PcNetConfig* gInstalled = nullptr;

constexpr qint32 kNotDone = -1;

QString keyOf(const AdapterEntry& adapter)
{
    return ModVel::FormatMAC(adapter.MACBytes);
}

PcNetConfig& service()
{
    return PcNetConfig::current();
}

// Every change ends the same way: the service's code when it answered, -1
// when it could not act on the adapter.
qint32 codeOf(const PcNetAnswer<int>& answer)
{
    return answer.status == PcNetStatus::Answered ? answer.value : kNotDone;
}

QString elementOf(const PcNetAnswer<QStringList>& answer, qint32 index)
{
    // No answer, or an index outside the list, gives the empty text; index 1 on a one-address list
    // is an example.
    if (answer.status != PcNetStatus::Answered || index < 0 || index >= answer.value.size())
        return {};
    return answer.value.at(index);
}

} // namespace

PcNetConfig::~PcNetConfig() = default;

PcNetConfig& PcNetConfig::current()
{
    if (gInstalled)
        return *gInstalled;
    // Built on the first call that finds nothing installed, and kept for the process; a service
    // installed later simply takes precedence.
    static NetworkManagerConfig running;
    return running;
}

void PcNetConfig::install(PcNetConfig* config)
{
    gInstalled = config;
}

namespace ModVel
{

int AdapterGetDHCPEnabled(const AdapterEntry& adapter)
{
    const auto answer = service().dhcpEnabled(keyOf(adapter));
    switch (answer.status) {
    case PcNetStatus::Answered:
        return answer.value ? 1 : 0;
    case PcNetStatus::ServiceAbsent:
    case PcNetStatus::AdapterMissing:
        // 2 tells the caller there is nothing to ask about, which differs from an error (-1).
        return 2;
    case PcNetStatus::Failed:
        break;
    }
    return -1;
}

QString AdapterGetGateway(const AdapterEntry& adapter)
{
    return elementOf(service().gateways(keyOf(adapter)), 0);
}

QString AdapterGetDNS(const AdapterEntry& adapter)
{
    const auto answer = service().nameServers(keyOf(adapter));
    switch (answer.status) {
    case PcNetStatus::Answered:
        // An answered empty list gives "none", which no address equals. A missing service or
        // adapter gives the empty text.
        return answer.value.isEmpty() ? QString::fromLatin1(kNoDNSServer) : answer.value.first();
    case PcNetStatus::ServiceAbsent:
    case PcNetStatus::AdapterMissing:
        return {};
    case PcNetStatus::Failed:
        break;
    }
    // Only a failed read reaches this, and it gives "none" as well.
    return QString::fromLatin1(kNoDNSServer);
}

QString AdapterGetIP(const AdapterEntry& adapter, qint32 index)
{
    return elementOf(service().addresses(keyOf(adapter)), index);
}

QString AdapterGetSubnet(const AdapterEntry& adapter, qint32 index)
{
    return elementOf(service().masks(keyOf(adapter)), index);
}

qint32 AdapterSetStatic(const AdapterEntry& adapter, const QString& address, const QString& mask)
{
    if (address.isEmpty() || mask.isEmpty() || ProgramIsEnding())
        return kNotDone;
    return codeOf(service().enableStatic(keyOf(adapter), address, mask));
}

// Without a service or a matching adapter these two used to fall through
// with the zero that means success; like every other change they say -1.
qint32 AdapterSetGateway(const AdapterEntry& adapter, const QString& gateway)
{
    if (gateway.isEmpty() || ProgramIsEnding())
        return kNotDone;
    return codeOf(service().setGateways(keyOf(adapter), gateway));
}

qint32 AdapterSetDNS(const AdapterEntry& adapter, const QString& server)
{
    if (server.isEmpty() || ProgramIsEnding())
        return kNotDone;
    // The single server replaces the whole search order.
    return codeOf(service().setDNSServerSearchOrder(keyOf(adapter), {server}));
}

qint32 AdapterEnableDHCP(const AdapterEntry& adapter)
{
    if (ProgramIsEnding())
        return kNotDone;
    return codeOf(service().enableDHCP(keyOf(adapter)));
}

qint32 AdapterReleaseLease(const AdapterEntry& adapter)
{
    if (ProgramIsEnding())
        return kNotDone;
    return codeOf(service().releaseDHCPLease(keyOf(adapter)));
}

qint32 AdapterRenewLease(const AdapterEntry& adapter)
{
    if (ProgramIsEnding())
        return kNotDone;
    return codeOf(service().renewDHCPLease(keyOf(adapter)));
}

qint32 AdapterResetWINSAndDNS(const AdapterEntry& adapter)
{
    if (ProgramIsEnding())
        return kNotDone;
    const QString key = keyOf(adapter);
    const auto wins = service().setWINSServer(key, QString(), QString());
    if (wins.status != PcNetStatus::Answered)
        return kNotDone;
    // Both 0 and 1 count as success. Any other code is shown to the user, but the DNS step still
    // runs.
    if (wins.value != 0 && wins.value != 1)
        MsgBox(QStringLiteral("Error re-setting WINS servers!"), PromptButtons::Ok,
               PromptIcon::Exclamation);
    // The box lets events run; the user may have ended the program meanwhile.
    if (ProgramIsEnding())
        return kNotDone;
    const auto dns = service().setDNSServerSearchOrder(key, {});
    if (dns.status != PcNetStatus::Answered)
        return kNotDone;
    // A DNS code other than 0 is returned as it is, with a box only when it is not 1.
    if (dns.value != 0) {
        if (dns.value != 1)
            MsgBox(QStringLiteral("Error re-setting DNS servers!"), PromptButtons::Ok,
                   PromptIcon::Exclamation);
        return dns.value;
    }
    // WINS 1 with DNS 0 gives 1. WINS 97 with DNS 0 gives 0, because the WINS failure was reported
    // only in the box.
    return wins.value == 1 ? 1 : 0;
}

bool CanConfigurePC(const AdapterEntry& adapter, QString* reason)
{
    QString why;
    const bool can = service().canConfigure(keyOf(adapter), &why);
    if (reason)
        *reason = can ? QString() : why;
    return can;
}

} // namespace ModVel
