// kv5300ctl's configuration commands: each runs one configuration command of
// the unit's querier, as the wizard pages do, on the unit with the serial
// given first. Exit 0 when the unit accepted everything, 1 when it refused,
// did not answer, or a value cannot be sent; 2 on bad usage.

#include "CtlCommand.h"
#include "CtlSecretInput.h"
#include "CtlUnitLink.h"

#include <functional>

namespace
{

using Operation = std::function<bool(CtlUnitLink&, const QStringList& values)>;

// One command whose values all come from the command line. It holds the command's registry texts,
// the names of its values in the order they follow the serial, and the querier call that takes
// them.
struct Setting {
    QString name;
    QString usage;
    QString summary;
    // Its size also fixes how many arguments the command accepts.
    QStringList fields; // what each value after the serial is, for messages
    Operation run;
};

// Commands whose values all come from the command line.
const QList<Setting>& settings()
{
    // Built on the first call and kept until exit; the registered lambdas hold references into
    // this list.
    static const QList<Setting> list{
        {"set-eth",
         "set-eth SERIAL IP MASK",
         "give the unit its LAN address and mask",
         {"IP address", "mask"},
         [](CtlUnitLink& l, const QStringList& v) {
             // Values come in the order of fields, so v.at(0) is the IP address and v.at(1) the
             // mask.
             return l.querier.SetEth(l.serial, l.zinger, v.at(0), v.at(1));
         }},
        {"set-dhcp",
         "set-dhcp SERIAL IPMIN RANGE MASK GATEWAY DNS LEASE",
         "set up the unit's DHCP server",
         {"first address", "range", "mask", "gateway", "DNS server", "lease"},
         [](CtlUnitLink& l, const QStringList& v) {
             // Six values in field order: first address, range, mask, gateway, DNS server and
             // lease.
             return l.querier.SetDHCP(l.serial, l.zinger, v.at(0), v.at(1), v.at(2), v.at(3),
                                      v.at(4), v.at(5));
         }},
        {"set-apn",
         "set-apn SERIAL APN",
         "set the access point name",
         {"APN"},
         [](CtlUnitLink& l, const QStringList& v) {
             return l.querier.setAPN(l.serial, l.zinger, v.at(0));
         }},
        {"mux",
         "mux SERIAL",
         "send muxon",
         {},
         [](CtlUnitLink& l, const QStringList&) { return l.querier.confMUX(l.serial, l.zinger); }},
        {"save",
         "save SERIAL",
         "save the unit's configuration",
         {},
         [](CtlUnitLink& l, const QStringList&) { return l.querier.SaveCfg(l.serial, l.zinger); }},
        {"reset",
         "reset SERIAL",
         "reset the saved configuration to the factory file",
         {},
         [](CtlUnitLink& l, const QStringList&) {
             return l.querier.resetConfig(l.serial, l.zinger);
         }},
        {"reboot",
         "reboot SERIAL",
         "reboot and wait for the unit to come back (RebootTime)",
         {},
         [](CtlUnitLink& l, const QStringList&) { return l.querier.reboot(l.serial, l.zinger); }},
    };
    return list;
}

int runSetting(CtlContext& context, const Setting& setting)
{
    // The serial plus one argument per field, as both the least and the most. For example,
    // set-dhcp takes exactly 7 arguments and mux exactly 1.
    const int count = int(setting.fields.size()) + 1;
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, setting.name, count, count, &exitCode);
    if (!link)
        return exitCode;
    // Drops the serial. The count was already checked, so values line up one to one with fields.
    const QStringList values = context.args.mid(1);
    // The querier refuses such a value itself (and logs it); this says which one.
    for (qsizetype i = 0; i < values.size(); ++i)
        CtlCheckSendable(context, setting.fields.at(i), values.at(i));
    // The operation's result becomes exit 0, or exit 1 with a message naming the command.
    return CtlUnitResult(context, setting.name, setting.run(*link, values));
}

int runGprs(CtlContext& context)
{
    const QString name = QStringLiteral("gprs");
    // value(1) is empty when the state is missing, which fails the check. The usage is then
    // printed before any adapter is opened.
    const QString state = context.args.value(1);
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        return CtlUsageError(context, name);
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, name, 2, 2, &exitCode);
    if (!link)
        return exitCode;
    // on calls activateGPRS and off calls deactivateGPRS; each is the only call made.
    const bool ok = state == QLatin1String("on")
                        ? link->querier.activateGPRS(link->serial, link->zinger)
                        : link->querier.deactivateGPRS(link->serial, link->zinger);
    return CtlUnitResult(context, name, ok);
}

int runSetPin(CtlContext& context)
{
    const QString name = QStringLiteral("set-pin");
    int exitCode = kExitOk;
    // Exactly one argument, the serial. The link opens before the prompt, so a bad serial or a
    // missing adapter fails before anything is read.
    auto link = CtlUnitCommandStart(context, name, 1, 1, &exitCode);
    if (!link)
        return exitCode;
    const auto pin = CtlReadSecret(context, QStringLiteral("PIN: "));
    // Standard input ended before a line, so the command exits with the usage code and sends
    // nothing.
    if (!pin)
        return CtlUsageError(context, name, QStringLiteral("no PIN on standard input"));
    // Only explains a refusal; setPIN is called whatever this returns.
    CtlCheckSendable(context, QStringLiteral("PIN"), *pin);
    return CtlUnitResult(context, name, link->querier.setPIN(link->serial, link->zinger, *pin));
}

int runSetPpp(CtlContext& context)
{
    const QString name = QStringLiteral("set-ppp");
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, name, 2, 2, &exitCode);
    if (!link)
        return exitCode;
    const QString user = context.args.at(1);
    const auto password = CtlReadSecret(context, QStringLiteral("PPP password: "));
    if (!password)
        return CtlUsageError(context, name, QStringLiteral("no password on standard input"));
    // Neither is sent when either cannot be.
    const bool userSendable = CtlCheckSendable(context, QStringLiteral("user name"), user);
    // Both values are checked before either result is tested, so a bad user name and a bad
    // password each get their own message.
    const bool passwordSendable = CtlCheckSendable(context, QStringLiteral("password"), *password);
    if (!userSendable || !passwordSendable)
        return CtlUnitResult(context, name, false);
    // && stops after a refused user name, so the password is sent only once the user name was
    // accepted.
    const bool ok = link->querier.setPPP1username(link->serial, link->zinger, user) &&
                    link->querier.setPPP1password(link->serial, link->zinger, *password);
    return CtlUnitResult(context, name, ok);
}

// Runs once during static initialization. It registers one entry per Setting, plus three commands
// that handle their arguments themselves.
const bool registered = [] {
    // Each lambda captures a reference into the static list, which lives until exit, so the
    // reference stays valid.
    for (const Setting& setting : settings())
        CtlRegistry::add(
            {setting.name, setting.usage, setting.summary, CtlReach::Lan,
             [&setting](CtlContext& context) { return runSetting(context, setting); }});
    CtlRegistry::add({QStringLiteral("gprs"), QStringLiteral("gprs SERIAL on|off"),
                      QStringLiteral("bring the unit's GPRS link up or take it down"),
                      CtlReach::Lan, runGprs});
    CtlRegistry::add({QStringLiteral("set-pin"), QStringLiteral("set-pin SERIAL"),
                      QStringLiteral("set the SIM PIN (read from standard input)"), CtlReach::Lan,
                      runSetPin});
    CtlRegistry::add({QStringLiteral("set-ppp"), QStringLiteral("set-ppp SERIAL USER"),
                      QStringLiteral("set the PPP user and password (password from standard "
                                     "input)"),
                      CtlReach::Lan, runSetPpp});
    return true;
}();

} // namespace
