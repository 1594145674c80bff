/*
 * Keeps every tool command in one list sorted by name. Each command file adds its entries from a
 * namespace-scope initializer; main looks a command up by name, and the help text walks the list
 * in order.
 */
#include "CtlCommand.h"

#include <algorithm>

namespace
{
QList<CtlCommand>& commands()
{
    // A function-local static, so the list exists whichever file's initializer calls add first.
    static QList<CtlCommand> list;
    return list;
}
} // namespace

bool CtlRegistry::add(const CtlCommand& command)
{
    auto& list = commands();
    // Inserting at the lower bound keeps the list sorted by name. A duplicate name goes before the
    // entry already there, so find returns the newer one.
    const auto at = std::lower_bound(list.begin(), list.end(), command,
                                     [](const auto& a, const auto& b) { return a.name < b.name; });
    list.insert(at, command);
    // Returns true only so that a call can initialize a const bool at namespace scope.
    return true;
}

const QList<CtlCommand>& CtlRegistry::all()
{
    return commands();
}

const CtlCommand* CtlRegistry::find(const QString& name)
{
    for (const auto& command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

int CtlUsageError(CtlContext& context, const QString& name, const QString& why)
{
    if (!why.isEmpty())
        context.err << "kv5300ctl: " << why << Qt::endl;
    if (const CtlCommand* command = CtlRegistry::find(name))
        context.err << "usage: kv5300ctl " << command->usage << Qt::endl;
    return kExitUsage;
}
