// kv5300ctl's read-only unit queries: "status" (the PPP address, the signal
// report and the SIM state, read as the GPRS test page and its signal
// monitor read them) and "dhcp-present".

#include "CtlCommand.h"
#include "CtlUnitLink.h"

namespace
{

// Each of the three status queries is sent with this limit, one after another.
constexpr qint32 kQueryTimeout = 5; // seconds

// The text from `key` (or from just after it) up to the next carriage
// return; empty when either is missing.
QString lineFrom(const QString& text, const QString& key, bool includeKey)
{
    // The key is matched without regard to case, and its first occurrence is used.
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // The line must end in a carriage return; a key on an unterminated last line gives an empty
    // result.
    const qsizetype end = text.indexOf(QLatin1Char('\r'), at);
    if (end < 0)
        return {};
    const qsizetype start = includeKey ? at : at + key.size();
    return text.mid(start, end - start).trimmed();
}

QString pppState(const QString& answer)
{
    const QString address = lineFrom(answer, QStringLiteral("IP Address:"), false);
    if (!address.isEmpty() && !address.contains(QLatin1String("0.0.0.0")))
        return address;
    if (answer.contains(QLatin1String("Idle"), Qt::CaseInsensitive))
        return QStringLiteral("Idle");
    return address.isEmpty() ? QStringLiteral("unknown") : address;
}

QString simState(const QString& answer)
{
    // SIM PIN and SIM PUK win over the status line wherever they appear in the answer, and PIN is
    // tested first.
    if (answer.contains(QLatin1String("SIM PIN"), Qt::CaseInsensitive))
        return QStringLiteral("SIM PIN");
    if (answer.contains(QLatin1String("SIM PUK"), Qt::CaseInsensitive))
        return QStringLiteral("SIM PUK");
    if (answer.contains(QLatin1String("SIM status: Not Ready"), Qt::CaseInsensitive))
        return QStringLiteral("Not Ready");
    // With none of the phrases above, the rest of the SIM status line is printed as the unit wrote
    // it.
    const QString state = lineFrom(answer, QStringLiteral("SIM status:"), false);
    return state.isEmpty() ? QStringLiteral("unknown") : state;
}

int runStatus(CtlContext& context)
{
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, QStringLiteral("status"), 1, 1, &exitCode);
    if (!link)
        return exitCode;
    const auto ask = [&](const char* command) {
        return link->querier.GetZingResp(link->zinger, link->serial, QLatin1String(command),
                                         kQueryTimeout);
    };
    const QString ppp = ask("ppp 1 status");
    const QString modem = ask("modemcc 0 ?");
    const QString sim = ask("modemstat ?");
    const QString noAnswer = QStringLiteral("(no answer)");
    // The key is kept, so the signal line is printed starting with "Signal:".
    const QString signal = lineFrom(modem, QStringLiteral("Signal:"), true);
    // An empty answer prints (no answer). For signal, an answer without a Signal line prints
    // unknown instead.
    context.out << "ppp\t" << (ppp.isEmpty() ? noAnswer : pppState(ppp)) << '\n'
                << "signal\t"
                << (modem.isEmpty()    ? noAnswer
                    : signal.isEmpty() ? QStringLiteral("unknown")
                                       : signal)
                << '\n'
                << "sim\t" << (sim.isEmpty() ? noAnswer : simState(sim)) << Qt::endl;
    // All three lines are printed even when a query went unanswered, but any silent query makes
    // the exit code kExitFailed.
    return ppp.isEmpty() || modem.isEmpty() || sim.isEmpty() ? kExitFailed : kExitOk;
}

int runDhcpPresent(CtlContext& context)
{
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, QStringLiteral("dhcp-present"), 1, 1, &exitCode);
    if (!link)
        return exitCode;
    // The querier's one answer sets both the printed word and the exit code, so no exits with 1.
    const bool present = link->querier.DHCPServerPresent(link->serial, link->zinger);
    context.out << (present ? "yes" : "no") << Qt::endl;
    return present ? kExitOk : kExitFailed;
}

const bool registered = [] {
    // Both commands take only the serial and go through CtlUnitCommandStart.
    CtlRegistry::add({QStringLiteral("status"), QStringLiteral("status SERIAL"),
                      QStringLiteral("print the unit's PPP address, signal report and SIM state"),
                      CtlReach::Lan, runStatus});
    CtlRegistry::add(
        {QStringLiteral("dhcp-present"), QStringLiteral("dhcp-present SERIAL"),
         QStringLiteral("ask the unit for another DHCP server on its LAN (up to 30 s); yes or no"),
         CtlReach::Lan, runDhcpPresent});
    return true;
}();

} // namespace
