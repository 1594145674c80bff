#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The command-line tool is a set of commands, each in its own source file,
// registering itself at start-up:
//
//     static const bool registered = CtlRegistry::add({"ping", "ping HOST [PAYLOAD]",
//         "send one ICMP echo", CtlReach::Lan, runPing});

enum CtlExit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct CtlContext {
    QTextStream& out;
    QTextStream& err;
    QStringList args;     // the command's own arguments, global options removed
    bool verbose = false; // -v: status log lines are printed as they are written
    int adapter = 0;      // --adapter N: index of the PC adapter in use
    bool shift = false;   // --shift: behave as if Shift were held
};

// Whether a command sends anything on the network (Zing broadcasts to UDP
// port 7477, ICMP echoes). --help marks those that do, so that nobody runs
// them on a network that is not the unit's own.
enum class CtlReach { ThisPc, Lan };

struct CtlCommand {
    QString name;
    QString usage;   // shown by --help, e.g. "ping HOST [PAYLOAD]"
    QString summary; // one line
    CtlReach reach;
    std::function<int(CtlContext&)> run;
};

class CtlRegistry
{
public:
    static bool add(const CtlCommand& command);
    static const QList<CtlCommand>& all();
    static const CtlCommand* find(const QString& name);
};

// Prints the usage line of `name` to err and returns kExitUsage.
int CtlUsageError(CtlContext& context, const QString& name, const QString& why = {});
