#pragma once

#include "app/StatusLog.h"
#include "scan/UnitList.h"
#include "units/CVelUnitInfos.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class clsZinger;

// The program's main window. It is loaded at start-up and never shown, so it
// is no widget: it is the home of the status log, of the program's one
// transceiver and of the scan that finds the units on the LAN. Pages reach
// the loaded window through instance(); it exists from Load() until Unload().
//
// A scan, as the unit search page runs it:
//
//     main->connectZinger();   // identity replies now reach the scan
//     main->StartScan();       // returns once the query is out
//     ... 5 s of replies, then the model filter, the liveliness pings and
//     the rows of lvUnits() ...
//     scanComplete("", UnitInfos) -> the page reports and calls parkZinger()
class frmMain : public QObject
{
    Q_OBJECT
public:
    ~frmMain() override;

    // Creates the window and runs its load handling; a second call returns
    // the window already loaded.
    static frmMain* Load();
    // The loaded window, or nullptr while none is loaded.
    static frmMain* instance();
    static void Unload();

    // Adds a row to the top of the status log; runs pending events.
    void AddLogEntry(const QString& serial, const QString& description);

    StatusLog* statusLog() { return mStatusLog.get(); }
    ReportModel* lvLog() { return mStatusLog->lvLog(); }
    QString sbStatusBar() const { return mStatusLog->sbStatusBar(); }

    // The rows of the latest scan, in the order the units first answered.
    UnitList* lvUnits() { return &mUnits; }

    // The located units of the latest scan, keyed by serial. Null from the
    // start of a scan until its first reply, and after a scan nobody answered.
    std::shared_ptr<CVelUnitInfos> UnitInfos;

    // The transceiver while it is parked: nothing of this window listens to
    // it, and the pages borrow it from here for the unit commands.
    std::shared_ptr<clsZinger> cz;

    // The transceiver while a scan has it: its identity replies reach the
    // scan only while it sits here.
    const std::shared_ptr<clsZinger>& cZinger() const { return mCZinger; }
    void setCZinger(std::shared_ptr<clsZinger> zinger);

    // The two moves of the one transceiver, each a copy into the target
    // followed by clearing the source. A move from an empty holder changes
    // nothing, so the transceiver can never be lost.
    void connectZinger(); // cz -> cZinger
    void parkZinger();    // cZinger -> cz

    // Starts a scan for every unit; the transceiver must be connected. Empties
    // the unit list and the status log first, and returns once the query is
    // sent (twice, 0.5 s apart).
    void StartScan();
    // Ends the collecting phase of a scan: the tick of Timer1 runs it; at
    // any other time than while collecting it does nothing.
    void statemachine();

    // 0 idle, 1 collecting replies, 2 finishing.
    int scanState() const { return mScanState; }

    // Ends the collecting phase, 5000 ms after StartScan; one tick per scan.
    QTimer Timer1;

signals:
    // The end of every scan, with an empty text (every scan looks for all
    // units) and UnitInfos. The unit search page shows the outcome while it
    // is loaded; headless users connect their own handler. Whoever handles
    // it parks the transceiver.
    void scanComplete(const QString& scanserial, const std::shared_ptr<CVelUnitInfos>& uis);

private:
    frmMain();
    void Form_Load();
    void cZinger_ZingIDResponse(const QByteArray& MAC, const QString& Serial, const QString& ip,
                                const QString& UnitID, const QString& ProductID,
                                const QString& ModelID);
    void listUnit(CVelUnitInfo& unit);
    void setSubItem(const CVelUnitInfo& unit, const QString& key, const QString& text);

    std::unique_ptr<StatusLog> mStatusLog;
    UnitList mUnits;
    std::shared_ptr<clsZinger> mCZinger;
    QMetaObject::Connection mIdentityConnection;
    int mScanState = 0;
};
