/*
 * Each StatusLog adds itself to a process-wide list when constructed and removes itself when
 * destroyed, so current() returns the newest log still alive. An entry goes on top of the log's
 * model, becomes the selected row and the status text, and is written to the logging category. It
 * is then announced with entryAdded, and pending events run before the call returns. The free
 * AddLogEntry writes to the category alone while no log exists.
 */
#include "app/StatusLog.h"

#include <QCoreApplication>
#include <QList>
#include <QTime>

// Info messages of this category are off by default, with only warnings and above enabled, so
// entries reach the output only when the logging rules turn them on.
Q_LOGGING_CATEGORY(lcStatusLog, "kv5300.statuslog", QtWarningMsg)

namespace
{

// Every log alive, oldest first: logs may go in any order, and the one
// AddLogEntry() writes to must never be one that is gone.
QList<StatusLog*>& liveLogs()
{
    static QList<StatusLog*> logs;
    return logs;
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

void writeToCategory(const QString& serial, const QString& description)
{
    // An empty serial prints as "-" so every line keeps both of its fields.
    qCInfo(lcStatusLog).noquote() << (serial.isEmpty() ? QStringLiteral("-") : serial)
                                  << description;
}

} // namespace

StatusLog::StatusLog(QObject* parent)
    : QObject(parent),
      mLog({QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Description")},
           {QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Description")}),
      mSelection(&mLog)
{
    liveLogs().append(this);
}

StatusLog::~StatusLog()
{
    liveLogs().removeOne(this);
}

StatusLog* StatusLog::current()
{
    return liveLogs().isEmpty() ? nullptr : liveLogs().constLast();
}

void StatusLog::AddLogEntry(const QString& serial, const QString& description)
{
    mLog.insertTopRow({serial, timeOfDay(), description});
    mSelection.setCurrentIndex(mLog.index(0, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mStatusText = description;
    writeToCategory(serial, description);
    emit entryAdded(serial, description);
    QCoreApplication::processEvents();
}

void StatusLog::Clear()
{
    mLog.clear();
}

void AddLogEntry(const QString& serial, const QString& description)
{
    if (StatusLog* log = StatusLog::current())
        log->AddLogEntry(serial, description);
    else
        writeToCategory(serial, description);
}
