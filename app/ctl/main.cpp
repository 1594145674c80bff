// kv5300ctl: the wizard's core without its pages, for scripted provisioning
// and for checking the core on a machine without a display.

#include "CtlCommand.h"

#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/StatusLog.h"

#include <QCoreApplication>

namespace
{

// Message boxes become lines on the diagnostic output; questions are answered No.
class ConsolePrompts : public Prompts
{
public:
    explicit ConsolePrompts(QTextStream& err) : mErr(err) {}
    PromptAnswer ask(const Prompt& prompt) override
    {
        mErr << prompt.text << Qt::endl;
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }

private:
    QTextStream& mErr;
};

void printHelp(QTextStream& out)
{
    out << "usage: kv5300ctl [-v] [--adapter N] [--shift] COMMAND [ARGS...]\n\n"
           "  -v            print the status log lines as they are written\n"
           "  --adapter N   use the PC adapter with index N (see 'adapters'; default 0)\n"
           "  --shift       act as if Shift were held (keeps units of other models)\n\n"
           "commands:\n";
    for (const auto& command : CtlRegistry::all())
        out << "  " << command.usage.leftJustified(44) << ' ' << command.summary << '\n';
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    ConsolePrompts prompts(err);
    Prompts::install(&prompts);

    CtlContext context{out, err, {}, false, 0, false};
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty() && args.first().startsWith('-')) {
        const QString option = args.takeFirst();
        if (option == "-h" || option == "--help") {
            printHelp(out);
            return kExitOk;
        }
        if (option == "-v" || option == "--verbose") {
            context.verbose = true;
        } else if (option == "--shift") {
            context.shift = true;
        } else if (option == "--adapter" && !args.isEmpty()) {
            bool ok = false;
            context.adapter = args.takeFirst().toInt(&ok);
            if (!ok || context.adapter < 0) {
                err << "kv5300ctl: --adapter needs an index from 0" << Qt::endl;
                return kExitUsage;
            }
        } else {
            err << "kv5300ctl: unknown option " << option << Qt::endl;
            return kExitUsage;
        }
    }
    if (args.isEmpty()) {
        printHelp(err);
        return kExitUsage;
    }
    const CtlCommand* command = CtlRegistry::find(args.first());
    if (!command) {
        err << "kv5300ctl: unknown command " << args.first() << " (see --help)" << Qt::endl;
        return kExitUsage;
    }
    context.args = args.mid(1);

    Module1::LoadSettings();
    StatusLog log;
    if (context.verbose) {
        QObject::connect(&log, &StatusLog::entryAdded,
                         [&](const QString& serial, const QString& text) {
                             out << "log\t" << serial << '\t' << text << Qt::endl;
                         });
    }
    const int result = command->run(context);
    out.flush();
    // A step that ended the program (a port in use, say) has already said why.
    return ProgramIsEnding() && result == kExitOk ? kExitFailed : result;
}
