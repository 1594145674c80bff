// The hidden main window: one instance from Load to Unload, home of the
// program's status log.

#include "scan/frmMain.h"

#include <QTest>

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { frmMain::Unload(); }

    void loadedOnceAndReachableUntilUnloaded()
    {
        QCOMPARE(frmMain::instance(), nullptr);
        frmMain* loaded = frmMain::Load();
        QVERIFY(loaded);
        QCOMPARE(frmMain::instance(), loaded);
        QCOMPARE(frmMain::Load(), loaded);
        frmMain::Unload();
        QCOMPARE(frmMain::instance(), nullptr);
    }

    void programLogEntriesLandInItsStatusLog()
    {
        frmMain* main = frmMain::Load();
        ::AddLogEntry("", "Scanning for Velmar units");
        main->AddLogEntry("12345", "Scan Complete");
        QCOMPARE(main->lvLog()->rowCount(), 2);
        QCOMPARE(main->lvLog()->text(0, 0), QString("12345"));
        QCOMPARE(main->lvLog()->text(1, 2), QString("Scanning for Velmar units"));
        QCOMPARE(main->sbStatusBar(), QString("Scan Complete"));

        // Once it is gone the program's entries no longer go to its log.
        frmMain::Unload();
        QCOMPARE(StatusLog::current(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
