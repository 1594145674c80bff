#pragma once

#include "app/ReportModel.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QObject>

Q_DECLARE_LOGGING_CATEGORY(lcStatusLog)

// The hidden status log: every step that talks to a unit records here what it
// did. Nothing in the GUI shows it; each entry also goes to the logging
// category "kv5300.statuslog" (QT_LOGGING_RULES="kv5300.statuslog.info=true").
// The newest log still alive is the program's log; AddLogEntry() writes to it.
class StatusLog : public QObject
{
    Q_OBJECT
public:
    explicit StatusLog(QObject* parent = nullptr);
    ~StatusLog() override;

    static StatusLog* current();

    // Newest entry on top and selected; the status bar shows its text. Runs
    // pending events before returning, so every entry is a point where
    // socket arrivals, timer ticks and clicks are handled.
    void AddLogEntry(const QString& serial, const QString& description);
    void Clear();

    ReportModel* lvLog() { return &mLog; }
    QItemSelectionModel* selection() { return &mSelection; }
    QString sbStatusBar() const { return mStatusText; }

signals:
    void entryAdded(const QString& serial, const QString& description);

private:
    ReportModel mLog;
    QItemSelectionModel mSelection;
    QString mStatusText;
};

// Writes to the program's status log, or only to the logging category while
// none exists (the command-line tool before it creates one).
void AddLogEntry(const QString& serial, const QString& description);
