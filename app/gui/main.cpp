// kv5300-wizard: the KV5300 set-up wizard.

#include "wizard/Main.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/SharedState.h"
#include "app/gui/DemoServices.h"
#include "app/gui/GuiDesktop.h"
#include "pcnet/LoadAdapters.h"
#include "scan/frmMain.h"
#include "wizard/MessageBoxPrompts.h"
#include "wizard/RenderPages.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>

namespace
{

// kExitUsage is for a rejected command line, and kExitNoDisplay for an interactive run with no
// graphical session found.
constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 3;

// An empty renderDir means the wizard runs interactively. The adapter and unit defaults of 1 match
// the defaults of DemoServices.
struct Options {
    bool demo = false;
    int demoAdapters = 1;
    int demoUnits = 1;
    QString renderDir;
};

void printUsage(FILE* to)
{
    std::fputs("usage: kv5300-wizard [--demo [--demo-adapters N] [--demo-units N]]\n"
               "                     [--render-pages DIR]\n\n"
               "  --demo              run against a simulated PC and LAN instead of the real\n"
               "                      network; nothing leaves this computer\n"
               "  --demo-adapters N   number of simulated network adapters, 0 to 3 (default 1;\n"
               "                      2 or more shows the adapter choice page, 0 the page\n"
               "                      that says the wizard cannot run)\n"
               "  --demo-units N      number of simulated KV5300s on the LAN, 0 to 5 (default 1;\n"
               "                      0 shows what the search says when it finds none)\n"
               "  --render-pages DIR  save a picture of every page as DIR/<page>.png, and of\n"
               "                      the search page after a scan as frmWiz07-scan.png, and\n"
               "                      exit; needs --demo, works without a display\n",
               to);
}

// Reads from index 1, since index 0 is the program name. Any unknown word makes the whole line
// invalid, and so does a value option that ends the line without its value. A repeated option
// keeps its last value. For example, "--demo-units 7" fails because 7 exceeds kMaxUnits (5), and
// "--demo-units x" fails because toInt reports failure.
std::optional<Options> parseOptions(const QStringList& arguments)
{
    Options options;
    bool adaptersGiven = false;
    bool unitsGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        // Without a following argument, a value option skips its own branch and falls into the
        // final else, which rejects it.
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--demo")) {
            options.demo = true;
        } else if (option == QLatin1String("--demo-adapters") && hasValue) {
            bool ok = false;
            options.demoAdapters = arguments.at(++i).toInt(&ok);
            if (!ok || options.demoAdapters < 0 ||
                options.demoAdapters > DemoServices::kMaxAdapters)
                return std::nullopt;
            adaptersGiven = true;
        } else if (option == QLatin1String("--demo-units") && hasValue) {
            bool ok = false;
            options.demoUnits = arguments.at(++i).toInt(&ok);
            if (!ok || options.demoUnits < 0 || options.demoUnits > DemoServices::kMaxUnits)
                return std::nullopt;
            unitsGiven = true;
        } else if (option == QLatin1String("--render-pages") && hasValue) {
            options.renderDir = arguments.at(++i);
        } else {
            return std::nullopt;
        }
    }
    // Adapters, units and pictures come only from the simulated PC and LAN.
    if ((adaptersGiven || unitsGiven || !options.renderDir.isEmpty()) && !options.demo)
        return std::nullopt;
    return options;
}

// Looks only at environment variables. A set QT_QPA_PLATFORM counts as a display, so a run asking
// for a specific platform passes the check.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Loads the settings, the adapter list and the main form before drawing. Because rendering
// requires --demo, the adapter list comes from the demo's inventory. The form is unloaded whether
// or not the drawing succeeded.
int renderPages(const QString& dir)
{
    Module1::LoadSettings();
    Module1::gAdapterCount = Module1::LoadAdapters();
    frmMain::Load();
    QString error;
    const bool rendered = RenderPages(dir, &error);
    frmMain::Unload();
    if (!rendered) {
        std::fprintf(stderr, "kv5300-wizard: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("kv5300-wizard: pictures of the pages are in %s\n", qUtf8Printable(dir));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Help is checked before parsing, so "-h" prints usage and succeeds even next to otherwise
    // invalid options.
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help"))) {
        printUsage(stdout);
        return 0;
    }
    const std::optional<Options> options = parseOptions(arguments);
    if (!options) {
        printUsage(stderr);
        return kExitUsage;
    }

    // The offscreen platform must be set before QApplication is built, because Qt picks its
    // platform at construction. This is what lets rendering work without a display.
    const bool rendering = !options->renderDir.isEmpty();
    if (rendering) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!displayAvailable()) {
        std::fputs("kv5300-wizard: no display to show the wizard on (neither DISPLAY nor\n"
                   "WAYLAND_DISPLAY is set). Run it from a graphical desktop, or look at its\n"
                   "pages as pictures:\n"
                   "    kv5300-wizard --demo --demo-adapters 3 --render-pages pages\n",
                   stderr);
        return kExitNoDisplay;
    }

    QApplication app(argc, argv);
    // Only a page ends the program, never the last window going away.
    QApplication::setQuitOnLastWindowClosed(false);

    // Prompts and the desktop are installed as pointers to locals of main. They are uninstalled at
    // the end, before those locals are destroyed.
    MessageBoxPrompts prompts;
    Prompts::install(&prompts);
    // In the demo, only local files open, since there is no real unit to browse to.
    GuiDesktop desktop(options->demo ? GuiDesktop::Opens::LocalFilesOnly
                                     : GuiDesktop::Opens::Everything);
    Desktop::install(&desktop);
    std::unique_ptr<DemoServices> demo;
    // DemoServices installs its simulated services in its constructor and removes them in its
    // destructor. That happens when main returns, after the page windows have been deleted.
    if (options->demo)
        demo = std::make_unique<DemoServices>(options->demoAdapters, options->demoUnits);

    int status = 0;
    if (rendering) {
        status = renderPages(options->renderDir);
    } else {
        // Ending is at once: every window goes away before the code that
        // was running unwinds back to here.
        QObject::connect(&ProgramEnd::instance(), &ProgramEnd::ending, &app, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                window->hide();
        });
        // The event loop is entered only if Main has not already ended the program.
        Module1::Main();
        if (!ProgramIsEnding())
            app.exec();
    }

    // Pages are windows without a parent; popups and boxes go with their
    // owners, so a window may be gone by the time the walk reaches it.
    QList<QPointer<QWidget>> windows;
    // Entries are held as QPointer, so one whose window was destroyed along with its owner reads
    // as null and is skipped rather than deleted twice.
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        // Only parent-less windows are deleted here; each deletion also takes that window's
        // children with it.
        if (window && !window->parentWidget())
            delete window.data();
    }
    // This runs on both paths. When rendering, it follows the Unload that renderPages already
    // made.
    frmMain::Unload();
    Prompts::install(nullptr);
    Desktop::install(nullptr);
    return status;
}
