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
    // Keeps a reference, so err must outlive the prompts object; main creates both in the same
    // scope.
    explicit ConsolePrompts(QTextStream& err) : mErr(err) {}
    PromptAnswer ask(const Prompt& prompt) override
    {
        mErr << prompt.text << Qt::endl;
        // Yes/No questions are answered No, so nothing is agreed to without a user. Every other
        // prompt is acknowledged with Ok.
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }

private:
    QTextStream& mErr;
};

// For example, a 10-character usage gets 34 spaces and then one more before its summary. A
// 44-character usage moves the summary to the next line, indented by 46 spaces plus one, which is
// the same column.
constexpr int kUsageColumn = 44;

void printHelp(QTextStream& out)
{
    out << "usage: kv5300ctl [-v] [--adapter N] [--shift] COMMAND [ARGS...]\n\n"
           "  -v            print the status log lines as they are written\n"
           "  --adapter N   use the PC adapter with index N (see 'adapters'; default 0)\n"
           "  --shift       act as if Shift were held (keeps units of other models)\n\n"
           "commands (* sends on the network):\n";
    for (const auto& command : CtlRegistry::all()) {
        out << (command.reach == CtlReach::Lan ? "* " : "  ") << command.usage;
        // A usage too long for its column gets the summary on a line of its own.
        if (command.usage.size() < kUsageColumn)
            out << QString(kUsageColumn - command.usage.size(), QLatin1Char(' '));
        else
            out << '\n' << QString(kUsageColumn + 2, QLatin1Char(' '));
        out << ' ' << command.summary << '\n';
    }
    out << "\n* These broadcast Zing datagrams to UDP port 7477 out of the chosen adapter, or\n"
           "  send ICMP echoes (free-ip pings every address of the subnet in turn). Run them\n"
           "  only on the unit's own LAN, or inside a network namespace of your own with\n"
           "  kv5300-sim (tests/lab/kv5300-lab.sh makes one).\n";
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    ConsolePrompts prompts(err);
    // Installed before any command runs, so prompts from the core go to the diagnostic output.
    Prompts::install(&prompts);

    // Starts with no command arguments and adapter index 0, the default that the help names; the
    // options below change these.
    CtlContext context{out, err, {}, false, 0, false};
    QStringList args = app.arguments().mid(1);
    // Options are read only up to the first argument without a dash. Later dashes, such as cmd's
    // --timeout, stay with the command.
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
        } else if (option == "--adapter") {
            bool ok = false;
            // A missing index leaves ok false and is refused; a negative one such as -1 is refused
            // too.
            context.adapter = args.isEmpty() ? -1 : args.takeFirst().toInt(&ok);
            if (!ok || context.adapter < 0) {
                err << "kv5300ctl: --adapter needs an index from 0" << Qt::endl;
                return kExitUsage;
            }
        } else {
            err << "kv5300ctl: unknown option " << option << Qt::endl;
            return kExitUsage;
        }
    }
    // With no command, the help goes to the diagnostic output and the tool exits with the usage
    // code.
    if (args.isEmpty()) {
        printHelp(err);
        return kExitUsage;
    }
    const CtlCommand* command = CtlRegistry::find(args.first());
    if (!command) {
        err << "kv5300ctl: unknown command " << args.first() << " (see --help)" << Qt::endl;
        return kExitUsage;
    }
    // The command sees only the arguments after its own name.
    context.args = args.mid(1);

    // Settings are loaded only once a command is known, so --help, unknown options and unknown
    // commands never read the store.
    Module1::LoadSettings();
    // The status log exists for the whole command. With -v, each entry is printed to standard
    // output as "log", serial and text, separated by tabs.
    StatusLog log;
    if (context.verbose) {
        QObject::connect(&log, &StatusLog::entryAdded,
                         [&](const QString& serial, const QString& text) {
                             out << "log\t" << serial << '\t' << text << Qt::endl;
                         });
    }
    // The result is checked against ProgramIsEnding afterwards: a success returned after the
    // program began ending becomes kExitFailed.
    const int result = command->run(context);
    out.flush();
    // A step that ended the program (a port in use, say) has already said why.
    return ProgramIsEnding() && result == kExitOk ? kExitFailed : result;
}
