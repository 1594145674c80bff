/*
 * Checks StatusLog. The newest entry lands in row 0, with the serial, an HH:mm:ss time and the
 * message in columns 0 to 2. That row is selected and its message is mirrored in the status bar.
 * The free AddLogEntry writes to the newest log still alive and to none once all are gone. Adding
 * an entry also runs pending events.
 */
#include "app/StatusLog.h"

#include <QTest>
#include <QTimer>

#include <memory>

class TstStatusLog : public QObject
{
    Q_OBJECT

private slots:
    void newestEntryOnTopAndSelected()
    {
        StatusLog log;
        log.AddLogEntry("", "Scanning for Velmar units");
        log.AddLogEntry("12345", "Pinging Unit SN: 12345 with IP Address: 192.168.0.2");

        auto* rows = log.lvLog();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->text(0, 0), QString("12345"));
        QCOMPARE(rows->text(0, 2), QString("Pinging Unit SN: 12345 with IP Address: 192.168.0.2"));
        QCOMPARE(rows->text(1, 0), QString());
        QCOMPARE(rows->text(1, 2), QString("Scanning for Velmar units"));
        QVERIFY(QTime::fromString(rows->text(0, 1), "HH:mm:ss").isValid());
        QCOMPARE(log.selection()->currentIndex().row(), 0);
        QVERIFY(log.selection()->isRowSelected(0));
        QCOMPARE(log.sbStatusBar(), QString("Pinging Unit SN: 12345 with IP Address: 192.168.0.2"));
    }

    void entryRunsPendingEvents()
    {
        StatusLog log;
        bool ran = false;
        // A zero-delay timer fires only when events are processed, so ran being true shows that
        // AddLogEntry processed them itself.
        QTimer::singleShot(0, this, [&] { ran = true; });
        log.AddLogEntry("", "Scan Complete");
        QVERIFY(ran);
    }

    void freeFunctionWritesToTheNewestLog()
    {
        StatusLog outer;
        {
            StatusLog inner;
            AddLogEntry("1", "to inner");
            QCOMPARE(inner.lvLog()->rowCount(), 1);
        }
        AddLogEntry("1", "to outer");
        QCOMPARE(outer.lvLog()->rowCount(), 1);
        QCOMPARE(StatusLog::current(), &outer);
    }

    void logsMayGoInAnyOrder()
    {
        auto older = std::make_unique<StatusLog>();
        auto newer = std::make_unique<StatusLog>();
        // The older log is destroyed first, out of creation order, and current must still point at
        // the newer one.
        older.reset();
        AddLogEntry("1", "to newer");
        QCOMPARE(newer->lvLog()->rowCount(), 1);
        newer.reset();
        // Neither log is there to be written to any more.
        QCOMPARE(StatusLog::current(), nullptr);
        AddLogEntry("1", "to the logging category only");
    }

    void clearEmptiesTheList()
    {
        StatusLog log;
        log.AddLogEntry("", "one");
        // Clear removes every row, not just the selected one.
        log.Clear();
        QCOMPARE(log.lvLog()->rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstStatusLog)
#include "tst_statuslog.moc"
