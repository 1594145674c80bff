#pragma once

#include "app/StatusLog.h"

#include <QObject>
#include <QString>

#include <memory>

// The program's main window. It is loaded at start-up and never shown, so it
// is no widget: it is the home of the status log (and of the scan and the
// program's one transceiver). Pages reach the loaded window through
// instance(); it exists from Load() until Unload().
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

private:
    frmMain() = default;
    void Form_Load();

    std::unique_ptr<StatusLog> mStatusLog;
};
