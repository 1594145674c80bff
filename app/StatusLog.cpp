#include "app/StatusLog.h"

#include <QCoreApplication>
#include <QTime>

Q_LOGGING_CATEGORY(lcStatusLog, "kv5300.statuslog", QtWarningMsg)

namespace
{

StatusLog* gCurrent = nullptr;

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

void writeToCategory(const QString& serial, const QString& description)
{
    qCInfo(lcStatusLog).noquote() << (serial.isEmpty() ? QStringLiteral("-") : serial)
                                  << description;
}

} // namespace

StatusLog::StatusLog(QObject* parent)
    : QObject(parent),
      mLog({QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Description")},
           {QStringLiteral("Serial"), QStringLiteral("Time"), QStringLiteral("Description")}),
      mSelection(&mLog), mPrevious(gCurrent)
{
    gCurrent = this;
}

StatusLog::~StatusLog()
{
    if (gCurrent == this)
        gCurrent = mPrevious;
}

StatusLog* StatusLog::current()
{
    return gCurrent;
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
