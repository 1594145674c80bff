// kv5300ctl cmd SERIAL "COMMAND" [--timeout S]: one router command line to
// the unit, printing the unit's first answer (line ends as on this system).

#include "CtlCommand.h"
#include "CtlUnitLink.h"

namespace
{

constexpr qint32 kDefaultTimeout = 5; // seconds, as the wizard's own queries
constexpr qint32 kLongestTimeout = 3600;

int runCmd(CtlContext& context)
{
    const QString name = QStringLiteral("cmd");
    qint32 timeout = kDefaultTimeout;
    const qsizetype option = context.args.indexOf(QStringLiteral("--timeout"));
    if (option >= 0) {
        bool ok = false;
        timeout = context.args.value(option + 1).toInt(&ok);
        if (!ok || timeout < 1 || timeout > kLongestTimeout)
            return CtlUsageError(
                context, name,
                QStringLiteral("--timeout needs seconds from 1 to %1").arg(kLongestTimeout));
        context.args.remove(option, 2);
    }
    // One command line: a line end inside it would make the router run a second one.
    if (context.args.size() == 2 &&
        std::any_of(context.args.at(1).cbegin(), context.args.at(1).cend(),
                    [](QChar c) { return c.unicode() < 0x20; }))
        return CtlUsageError(context, name,
                             QStringLiteral("the command must be one line without control "
                                            "characters"));
    int exitCode = kExitOk;
    auto link = CtlUnitCommandStart(context, name, 2, 2, &exitCode);
    if (!link)
        return exitCode;
    QString answer =
        link->querier.GetZingResp(link->zinger, link->serial, context.args.at(1), timeout);
    if (answer.isEmpty()) {
        context.err << "kv5300ctl: no answer from unit " << link->serial << " within " << timeout
                    << " s" << Qt::endl;
        return kExitFailed;
    }
    answer.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), '\n');
    context.out << answer;
    if (!answer.endsWith(QLatin1Char('\n')))
        context.out << '\n';
    context.out.flush();
    return kExitOk;
}

const bool registered =
    CtlRegistry::add({QStringLiteral("cmd"), QStringLiteral("cmd SERIAL \"COMMAND\" [--timeout S]"),
                      QStringLiteral("send one router command line; prints the unit's answer"),
                      CtlReach::Lan, runCmd});

} // namespace
