// kv5300ctl scan: the wizard's unit search without its page. The query, five
// seconds of identity replies, the model filter, a liveliness ping of each
// unit kept, and one line per listed unit: serial, MAC, IP, unit id and
// whether it answered the ping, separated by tabs.

#include "CtlAdapterChoice.h"
#include "CtlZing.h"

#include "app/Desktop.h"
#include "app/EventWait.h"
#include "app/SharedState.h"
#include "app/StatusLog.h"
#include "scan/frmMain.h"

#include <QStringList>

#include <chrono>

namespace
{

// The collecting phase lasts 5 s; each unit's ping up to the PingTimeout
// setting. Nothing keeps a scan going longer than this.
constexpr std::chrono::minutes kLongestScan{10};

// --shift: Shift is held for the whole scan, so units of every model stay.
class ShiftHeld : public Desktop
{
public:
    bool shiftDown() const override { return true; }
    bool open(const QString&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("kv5300ctl opens nothing.");
        return false;
    }
};

// Installed for as long as the scan runs.
class ShiftForScan
{
public:
    explicit ShiftForScan(bool held)
    {
        if (held)
            Desktop::install(&mDesktop);
    }
    ~ShiftForScan() { Desktop::install(nullptr); }
    ShiftForScan(const ShiftForScan&) = delete;
    ShiftForScan& operator=(const ShiftForScan&) = delete;

private:
    ShiftHeld mDesktop;
};

// The main window for the scan, gone again afterwards; its status log
// entries reach the tool's own log (printed with -v).
class ScanWindow
{
public:
    ScanWindow() : mToolLog(StatusLog::current()), mMain(frmMain::Load())
    {
        if (mToolLog)
            QObject::connect(mMain->statusLog(), &StatusLog::entryAdded, mToolLog,
                             &StatusLog::entryAdded);
    }
    ~ScanWindow() { frmMain::Unload(); }
    ScanWindow(const ScanWindow&) = delete;
    ScanWindow& operator=(const ScanWindow&) = delete;

    frmMain* operator->() const { return mMain; }
    frmMain* get() const { return mMain; }

private:
    StatusLog* mToolLog;
    frmMain* mMain;
};

QString rowLine(UnitList& units, int row)
{
    QStringList fields;
    for (const char* key : {"Serial", "MAC", "IP", "UnitID", "Contacted"})
        fields << CtlEscaped(units.text(row, units.column(QLatin1String(key))));
    return fields.join(QLatin1Char('\t'));
}

int runScan(CtlContext& context)
{
    if (!context.args.isEmpty())
        return CtlUsageError(context, QStringLiteral("scan"), QStringLiteral("too many arguments"));
    if (!CtlChosenAdapter(context))
        return kExitFailed;
    Module1::gSelectedAdapter = context.adapter;

    const ShiftForScan shift(context.shift);
    const ScanWindow main;
    bool over = false;
    // What the search page does at the end of a scan: park the transceiver.
    QObject::connect(main.get(), &frmMain::scanComplete, main.get(), [&] {
        main->parkZinger();
        over = true;
    });
    main->connectZinger();
    main->StartScan();
    EventWait scan(kLongestScan);
    scan.wakeOn(main.get(), &frmMain::scanComplete);
    if (!scan.until([&] { return over; }))
        return kExitFailed;

    UnitList& units = *main->lvUnits();
    for (int row = 0; row < units.rowCount(); ++row)
        context.out << rowLine(units, row) << Qt::endl;
    return units.rowCount() > 0 ? kExitOk : kExitFailed;
}

const bool registered = CtlRegistry::add(
    {QStringLiteral("scan"), QStringLiteral("scan"),
     QStringLiteral("the wizard's unit search; prints serial, MAC, IP, unit id, pingable per unit"),
     CtlReach::Lan, runScan});

} // namespace
