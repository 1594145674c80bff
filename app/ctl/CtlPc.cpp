// kv5300ctl pc: reads or changes the IP configuration of the chosen PC adapter
// with the routines the wizard's PC pages use. A change prints the routine's
// result code: 0 done, 1 done after a restart, -1 or another number failed.

#include "CtlAdapterChoice.h"
#include "CtlCommand.h"

#include "pcnet/PcNetConfig.h"

#include <functional>

namespace
{

const QString kName = QStringLiteral("pc");

// Maps the adapter's DHCP state: 1 gives yes and 0 gives no. Any other value is shown with its
// number, so -1 gives "unknown (-1)".
QString dhcpText(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("yes");
    case 0:
        return QStringLiteral("no");
    default:
        return QStringLiteral("unknown (%1)").arg(state);
    }
}

// Prints one tab-separated name/value line per setting, using the address and mask at index 0. It
// also prints whether the PC can be configured, with the reason when it cannot, and exits 0 in
// every case.
int show(CtlContext& context, const AdapterEntry& adapter)
{
    QString reason;
    const bool configurable = ModVel::CanConfigurePC(adapter, &reason);
    context.out << "dhcp\t" << dhcpText(ModVel::AdapterGetDHCPEnabled(adapter)) << '\n'
                << "address\t" << ModVel::AdapterGetIP(adapter, 0) << '\n'
                << "mask\t" << ModVel::AdapterGetSubnet(adapter, 0) << '\n'
                << "gateway\t" << ModVel::AdapterGetGateway(adapter) << '\n'
                << "dns\t" << ModVel::AdapterGetDNS(adapter) << '\n'
                << "configurable\t"
                << (configurable ? QStringLiteral("yes") : QStringLiteral("no: ") + reason)
                << Qt::endl;
    return kExitOk;
}

// One pc action: its name, the exact number of arguments it takes after the name, and the routine
// it calls.
struct Change {
    QString name;
    int arguments;
    std::function<qint32(const AdapterEntry&, const QStringList&)> run;
};

const QList<Change>& changes()
{
    static const QList<Change> list{
        {QStringLiteral("dhcp"), 0,
         [](const AdapterEntry& a, const QStringList&) { return ModVel::AdapterEnableDHCP(a); }},
        {QStringLiteral("static"), 2,
         [](const AdapterEntry& a, const QStringList& args) {
             return ModVel::AdapterSetStatic(a, args.at(0), args.at(1));
         }},
        {QStringLiteral("gateway"), 1,
         [](const AdapterEntry& a, const QStringList& args) {
             return ModVel::AdapterSetGateway(a, args.at(0));
         }},
        {QStringLiteral("dns"), 1,
         [](const AdapterEntry& a, const QStringList& args) {
             return ModVel::AdapterSetDNS(a, args.at(0));
         }},
        {QStringLiteral("reset-dns"), 0,
         [](const AdapterEntry& a, const QStringList&) {
             return ModVel::AdapterResetWINSAndDNS(a);
         }},
        {QStringLiteral("renew"), 0,
         [](const AdapterEntry& a, const QStringList&) { return ModVel::AdapterRenewLease(a); }},
        {QStringLiteral("release"), 0,
         [](const AdapterEntry& a, const QStringList&) { return ModVel::AdapterReleaseLease(a); }},
    };
    return list;
}

int runPc(CtlContext& context)
{
    if (context.args.isEmpty())
        return CtlUsageError(context, kName);
    // The first argument picks the action; the rest are that action's own arguments.
    const QString action = context.args.first();
    const QStringList args = context.args.mid(1);
    // show is handled apart from the table because it only reads and prints several lines.
    if (action == QLatin1String("show")) {
        if (!args.isEmpty())
            return CtlUsageError(context, kName, QStringLiteral("show takes no arguments"));
        const AdapterEntry* adapter = CtlChosenAdapter(context);
        return adapter ? show(context, *adapter) : kExitFailed;
    }
    for (const Change& change : changes()) {
        if (change.name != action)
            continue;
        // The argument count is checked before the adapters are loaded, so a wrong call fails with
        // exit 2 without touching them.
        if (args.size() != change.arguments)
            return CtlUsageError(
                context, kName,
                QStringLiteral("%1 takes %2 argument(s)").arg(change.name).arg(change.arguments));
        const AdapterEntry* adapter = CtlChosenAdapter(context);
        if (!adapter)
            return kExitFailed;
        const qint32 result = change.run(*adapter, args);
        context.out << result << Qt::endl;
        // Both 0 and 1 count as success for the exit code. For example, a result of -1 prints -1
        // and exits 1.
        return result == 0 || result == 1 ? kExitOk : kExitFailed;
    }
    // Reached only when no action name matched; names are compared case-sensitively.
    return CtlUsageError(context, kName, QStringLiteral("unknown pc action %1").arg(action));
}

// Registered as ThisPc, so --help does not mark it as a command that sends on the network.
const bool registered = CtlRegistry::add(
    {kName,
     QStringLiteral("pc show|dhcp|static IP MASK|gateway GW|dns SERVER|reset-dns|renew|release"),
     QStringLiteral("read or change the PC adapter's IP settings (prints the result code)"),
     CtlReach::ThisPc, runPc});

} // namespace
