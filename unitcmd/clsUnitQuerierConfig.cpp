// The configuration commands of clsUnitQuerier. The log texts are the ones
// support staff know from the field, spelling and spacing included.

#include "unitcmd/clsUnitQuerier.h"

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Settings.h"
#include "unitcmd/UnitCommandSteps.h"

#include <QDeadlineTimer>

#include <chrono>

namespace
{

// Also the timeout of "fattr -r config.da0", which comes just before the copy in resetConfig.
constexpr qint32 kSaveTimeout = 20; // seconds, for "config 0 save" and the reset's copy
constexpr qint32 kAliveTimeout = 2; // seconds an "AT" may take while rebooting
// The pause between "AT" probes while the unit still answers and has not yet gone down after
// "reboot".
constexpr auto kAlivePause = std::chrono::seconds(2);

QString quoted(const QString& command, const QString& value)
{
    return command + QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

// Starts with a log line and ends by logging the result, and returns whatever logResult gives back
// for ok.
bool clsUnitQuerier::SetEth(const QString& serial, clsZinger& Zinger, const QString& ip,
                            const QString& Mask)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Setting Ethernet details"));
    // Both values pass sendable before anything goes out; when either fails, no command is sent
    // and logResult still reports the failure.
    const bool ok = UnitCommandSteps::sendable({ip, Mask}) &&
                    steps.sendAllOk({quoted(QStringLiteral("eth 0 ipaddr "), ip),
                                     quoted(QStringLiteral("eth 0 mask "), Mask)});
    return steps.logResult(QStringLiteral("Ethernet details"), ok, QStringLiteral("set"));
}

bool clsUnitQuerier::SetDHCP(const QString& serial, clsZinger& Zinger, const QString& ipmin,
                             const QString& iprange, const QString& Mask, const QString& Gateway,
                             const QString& DNS, const QString& lease)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Setting DHCP details"));
    // All six values are checked before the first command, so a bad lease leaves the unit's DHCP
    // settings untouched rather than half set.
    const bool ok = UnitCommandSteps::sendable({ipmin, iprange, Mask, Gateway, DNS, lease}) &&
                    steps.sendAllOk({quoted(QStringLiteral("dhcp 0 ipmin "), ipmin),
                                     quoted(QStringLiteral("dhcp 0 IPrange "), iprange),
                                     quoted(QStringLiteral("dhcp 0 mask "), Mask),
                                     quoted(QStringLiteral("dhcp 0 gateway "), Gateway),
                                     quoted(QStringLiteral("dhcp 0 DNS "), DNS),
                                     quoted(QStringLiteral("dhcp 0 lease "), lease)});
    return steps.logResult(QStringLiteral("DHCP details"), ok, QStringLiteral("set"));
}

bool clsUnitQuerier::setAPN(const QString& serial, clsZinger& Zinger, const QString& APN)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Setting APN"));
    const bool ok = UnitCommandSteps::sendable({APN}) &&
                    steps.sendOk(quoted(QStringLiteral("modemcc 0 apn "), APN));
    return steps.logResult(QStringLiteral("APN"), ok, QStringLiteral("set"));
}

bool clsUnitQuerier::setPIN(const QString& serial, clsZinger& Zinger, const QString& PIN)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Setting PIN"));
    const bool ok = UnitCommandSteps::sendable({PIN}) &&
                    steps.sendOk(quoted(QStringLiteral("modemcc 0 pin "), PIN));
    // The verb here starts with a space, unlike SetEth's "set"; each method keeps its own log
    // text.
    return steps.logResult(QStringLiteral("PIN"), ok, QStringLiteral(" set"));
}

bool clsUnitQuerier::setPPP1username(const QString& serial, clsZinger& Zinger,
                                     const QString& username)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    // No start line is logged here; only the result line appears.
    const bool ok = UnitCommandSteps::sendable({username}) &&
                    steps.sendOk(quoted(QStringLiteral("ppp 1 username "), username));
    return steps.logResult(QStringLiteral("PPP1username"), ok, QStringLiteral(" set"));
}

bool clsUnitQuerier::setPPP1password(const QString& serial, clsZinger& Zinger,
                                     const QString& password)
{
    // Logs nothing at all: the caller reports the outcome.
    const UnitCommandSteps steps(this, serial, Zinger);
    return UnitCommandSteps::sendable({password}) &&
           steps.sendOk(quoted(QStringLiteral("ppp 1 password "), password));
}

bool clsUnitQuerier::confMUX(const QString& serial, clsZinger& Zinger)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Sending muxon command"));
    // It takes no value, so there is no sendable check.
    const bool ok = steps.sendOk(QStringLiteral("muxon"));
    return steps.logResult(QStringLiteral("muxon command"), ok,
                           QStringLiteral(" sent successfully"));
}

bool clsUnitQuerier::activateGPRS(const QString& serial, clsZinger& Zinger)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("activating GPRS"));
    // When the first command fails, this returns false without a result line and the default route
    // is left alone.
    if (!steps.sendOk(QStringLiteral("ppp 1 aodion on")))
        return false;
    steps.log(QStringLiteral("Re-instating default route"));
    const bool ok = steps.sendOk(QStringLiteral("def_route 0 ll_ent ppp"));
    return steps.logResult(QStringLiteral("def_route 0 ll_ent ppp"), ok,
                           QStringLiteral(" sent OK"));
}

bool clsUnitQuerier::deactivateGPRS(const QString& serial, clsZinger& Zinger)
{
    // Each step logs start, sends command, then passes subject and verb to logResult.
    struct Step {
        const char* start;
        const char* command;
        const char* subject;
        const char* verb;
    };
    static constexpr Step kSteps[] = {
        {"Settig PPP 1 aodion off", "ppp 1 aodion off", "PPP 1 aodi ", " set to off"},
        {"Removing default route", "def_route 0 ll_ent !", "def_route 0 ll_ent !", " sent OK"},
        {"Deactivating PPP 1", "ppp 1 deact_rq", "ppp 1 deact_rq", " sent OK"},
        {"Setting PPP 1 IP Address to 0.0.0.0", "ppp 1 ipaddr 0.0.0.0", "ppp 1 ipaddr ",
         " set to 0.0.0.0"},
    };
    const UnitCommandSteps steps(this, serial, Zinger);
    // Steps run in table order and stop at the first whose logResult is false, so later commands
    // are not sent.
    for (const Step& step : kSteps) {
        steps.log(QLatin1String(step.start));
        const bool ok = steps.sendOk(QLatin1String(step.command));
        if (!steps.logResult(QLatin1String(step.subject), ok, QLatin1String(step.verb)))
            return false;
    }
    return true;
}

bool clsUnitQuerier::SaveCfg(const QString& serial, clsZinger& Zinger)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Saving config"));
    // The unit may report the profile in a later datagram than its first answer.
    const bool saved =
        steps
            .ask(QStringLiteral("config 0 save"), kSaveTimeout, QStringLiteral("Power Up Profile:"))
            .text.contains(QLatin1String("Power Up Profile:"));
    return steps.logResult(QStringLiteral("Config"), saved, QStringLiteral("saved"));
}

bool clsUnitQuerier::resetConfig(const QString& serial, clsZinger& Zinger)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Resetting config to config.fac"));
    // Makes the saved file writable; the copy's answer alone decides.
    steps.ask(QStringLiteral("fattr -r config.da0"), kSaveTimeout, QStringLiteral("OK"));
    const QString copied =
        steps.ask(QStringLiteral("copy config.fac config.da0"), kSaveTimeout, QStringLiteral("OK"))
            .text;
    // Case-insensitive on both tests: "ok" passes, while "OK" followed by "ERROR" in the same text
    // fails.
    const bool ok = copied.contains(QLatin1String("OK"), Qt::CaseInsensitive) &&
                    !copied.contains(QLatin1String("ERROR"), Qt::CaseInsensitive);
    return steps.logResult(QStringLiteral("Config"), ok, QStringLiteral("reset"));
}

bool clsUnitQuerier::reboot(const QString& serial, clsZinger& Zinger)
{
    const UnitCommandSteps steps(this, serial, Zinger);
    steps.log(QStringLiteral("Rebooting"));
    bool succeeded = false;
    // Timeout 0 is passed; only whether the "reboot" command was sent is checked, not any answer.
    if (steps.ask(QStringLiteral("reboot"), 0).sent) {
        // Monotonic: a reboot across midnight or a clock change keeps its length.
        const QDeadlineTimer deadline{std::chrono::seconds(Module1::RebootTime)};
        bool seenDown = false;
        // The loop also stops when the program is ending, and the reboot is then reported as
        // failed.
        while (!deadline.hasExpired() && !ProgramIsEnding()) {
            const auto alive = steps.ask(QStringLiteral("AT"), kAliveTimeout);
            // An "AT" that could not even be sent proves nothing and would
            // turn this loop into a spin until the deadline.
            if (!alive.sent)
                break;
            // A probe whose answer has no CR LF marks the unit as down; no extra pause follows it.
            // Example: answered, answered, silent, silent, answered succeeds on the fifth probe.
            if (!alive.text.contains(QLatin1String("\r\n"))) {
                seenDown = true;
            } else if (seenDown) {
                succeeded = true;
                break;
            } else {
                // Still answering and not yet seen down: wait before probing again.
                PauseProcessingEvents(kAlivePause);
            }
        }
    }
    // Logged for every outcome, including when "reboot" itself could not be sent.
    steps.log(QStringLiteral("Reboot ") +
              (succeeded ? QStringLiteral("succeeded") : QStringLiteral("failed")));
    return succeeded;
}
