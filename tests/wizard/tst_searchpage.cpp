// The unit search page on the in-process LAN: what it says after finding no,
// one and two units, Retry, Next with the chosen unit, Back, and the way in
// from the power page. The page's scans end their collecting phase by a
// direct call of the main window's statemachine() once the replies to the
// first query are in; the way in from the power page waits for the real
// 5 s timer.

#include "WizardTestRun.h"

#include "app/EventWait.h"
#include "pcnet/LoadAdapters.h"
#include "pcnet/SimulatedIcmpEcho.h"
#include "sim/SimulatedLan.h"
#include "wizard/Main.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz03.h"
#include "wizard/frmWiz04.h"
#include "wizard/frmWiz05.h"
#include "wizard/frmWiz06.h"
#include "wizard/frmWiz07.h"
#include "zing/clsZinger.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace
{

const QString kSearching = QStringLiteral("Searching for KV5300s......");
const QString kNoneText =
    QStringLiteral("No Velmar KV5300s were located.\r\rPlease ensure the Ethernet lead is plugged "
                   "in, and the LAN LED is on. Click the &Retry button to try again.");

// A wizard run whose PC (one adapter, 192.168.1.20) shares an in-process LAN
// with simulated KV5300s at 192.168.1.100 and up, all answering pings.
class SearchRun
{
public:
    SearchRun()
    {
        run.addAdapters(1);
        ZingTransport::installFactory(lan.factory(QHostAddress(QStringLiteral("192.168.1.20"))));
        IcmpEcho::install(&echo);
    }
    ~SearchRun()
    {
        WizardTestRun::unloadAllPages();
        frmMain::Unload();
        IcmpEcho::install(nullptr);
        ZingTransport::installFactory({});
    }
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    void addUnits(int count)
    {
        for (int i = 0; i < count; ++i) {
            SimUnitIdentity identity;
            identity.serial = QString::number(20070001 + lan.units().size());
            identity.ip = QStringLiteral("192.168.1.%1").arg(100 + lan.units().size());
            identity.mac = QByteArray::fromHex("001EC05A30") + char(lan.units().size());
            lan.addUnit(identity);
            echo.answer(identity.ip);
        }
    }

    // As at start-up, then the search page loaded as the power page loads it.
    frmWiz07* openSearchPage()
    {
        Module1::gAdapterCount = Module1::LoadAdapters();
        frmMain::Load();
        return WizardPage::open<frmWiz07>();
    }

    // The page's load (or Retry) has sent the query: end the collecting now.
    static void finishScan() { frmMain::instance()->statemachine(); }

    SimulatedLan lan;
    SimulatedIcmpEcho echo;
    WizardTestRun run;
};

QStringList logTexts()
{
    QStringList texts;
    ReportModel* log = frmMain::instance()->lvLog();
    for (int row = log->rowCount() - 1; row >= 0; --row)
        texts << log->text(row, 2);
    return texts;
}

void expectSearching(frmWiz07* page)
{
    QCOMPARE(page->lblTitle->text(), kSearching);
    QVERIFY(page->Animation1->isVisible());
    QVERIFY(page->Animation1->isPlaying());
    QVERIFY(page->Label1->isVisible());
    QVERIFY(!page->Label2->isVisible());
    QVERIFY(!page->Label3->isVisible());
    QVERIFY(!page->Label4->isVisible());
    QVERIFY(!page->cmdRetry->isVisible());
    QVERIFY(!page->cmdBack->isEnabled());
    QVERIFY(!page->cmdNext->isEnabled());
    QVERIFY(frmMain::instance()->cZinger());
    QVERIFY(!frmMain::instance()->cz);
}

void expectNothingFound(frmWiz07* page)
{
    QCOMPARE(page->lblTitle->text(), QString("No Velmar KV5300s were located!"));
    QCOMPARE(page->Label4->text(), kNoneText);
    QVERIFY(page->Label4->isVisible());
    QVERIFY(!page->Label1->isVisible());
    QVERIFY(page->cmdRetry->isVisible());
    QVERIFY(page->cmdRetry->hasFocus());
    QVERIFY(page->cmdBack->isEnabled());
    QVERIFY(!page->cmdNext->isEnabled());
    QVERIFY(!page->Animation1->isVisible());
    QVERIFY(!page->Animation1->isPlaying());
}

} // namespace

class TstSearchPage : public QObject
{
    Q_OBJECT

private slots:
    void reportsWhatTheSearchFound_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("logged");
        QTest::newRow("none") << 0 << "No Velmar KV5300s were located!"
                              << "No Velmar units Located";
        QTest::newRow("one") << 1 << "One Velmar KV5300 was located!"
                             << "1 Velmar Units Located";
        QTest::newRow("two") << 2 << "2 Velmar KV5300s were located!"
                             << "2 Velmar Units Located";
    }

    void reportsWhatTheSearchFound()
    {
        QFETCH(int, units);
        QFETCH(QString, title);
        QFETCH(QString, logged);
        SearchRun search;
        search.addUnits(units);
        frmWiz07* page = search.openSearchPage();
        expectSearching(page);

        SearchRun::finishScan();

        QCOMPARE(page->lblTitle->text(), title);
        QCOMPARE(logTexts().last(), logged);
        QCOMPARE(page->lvUnits->model()->rowCount(), units);
        // Parked again: late replies no longer reach the scan.
        QVERIFY(frmMain::instance()->cz);
        QVERIFY(!frmMain::instance()->cZinger());
        if (units == 0) {
            expectNothingFound(page);
            return;
        }
        QVERIFY(page->Label1->isVisible());
        QVERIFY(page->Label2->isVisible());
        QVERIFY(page->Label3->isVisible());
        QVERIFY(!page->Label4->isVisible());
        QVERIFY(!page->cmdRetry->isVisible());
        QVERIFY(page->cmdBack->isEnabled());
        QVERIFY(page->cmdNext->isEnabled());
        QVERIFY(page->cmdNext->hasFocus());
        QVERIFY(!page->Animation1->isVisible());
        QCOMPARE(page->lvUnits->model()->data(page->lvUnits->model()->index(0, 4)).toString(),
                 QString("Yes"));
        // The first unit stands chosen.
        QCOMPARE(page->lvUnits->selectionModel()->selectedRows(),
                 QModelIndexList{page->lvUnits->model()->index(0, 0)});
    }

    void retrySearchesAgain()
    {
        SearchRun search;
        frmWiz07* page = search.openSearchPage();
        SearchRun::finishScan();
        expectNothingFound(page);

        page->cmdRetry->click();
        expectSearching(page);
        // The earlier scan's entries went with it.
        QCOMPARE(logTexts(), QStringList{"Scanning for Velmar units"});
        SearchRun::finishScan();
        expectNothingFound(page);

        // The unit is plugged in now.
        search.addUnits(1);
        page->cmdRetry->click();
        expectSearching(page);
        SearchRun::finishScan();
        QCOMPARE(page->lblTitle->text(), QString("One Velmar KV5300 was located!"));
        QVERIFY(!page->Label4->isVisible());
        QVERIFY(page->cmdNext->isEnabled());
    }

    void nextStoresTheChosenSerial()
    {
        SearchRun search;
        search.addUnits(2);
        frmWiz07* page = search.openSearchPage();
        SearchRun::finishScan();

        // Next needs a chosen unit.
        page->lvUnits->clearSelection();
        QVERIFY(!page->cmdNext->isEnabled());
        page->lvUnits->setCurrentIndex(page->lvUnits->model()->index(1, 0));
        QVERIFY(page->cmdNext->isEnabled());

        page->cmdNext->click();
        QCOMPARE(Module1::gSelectedSerial, 20070002);
        // The choice stands: no other unit can be chosen, Back and Cancel remain.
        QVERIFY(!page->cmdNext->isEnabled());
        QVERIFY(!page->lvUnits->isEnabled());
        QVERIFY(page->cmdBack->isEnabled());
        QCOMPARE(WizardTestRun::shownPage<frmWiz07>(), page);
    }

    void backReturnsToThePowerPage()
    {
        SearchRun search;
        search.addUnits(1);
        QPointer<frmWiz07> page = search.openSearchPage();
        SearchRun::finishScan();

        page->cmdBack->click();
        WizardTestRun::finishUnloading();
        QVERIFY(!page);
        QVERIFY(WizardTestRun::shownPage<frmWiz06>());
        QVERIFY(!ProgramIsEnding());
        QVERIFY(frmMain::instance()->cz);
    }

    void powerPageLeadsHereOnce_data()
    {
        QTest::addColumn<bool>("backMeanwhile");
        QTest::newRow("Next clicked again") << false;
        QTest::newRow("Back clicked") << true;
    }

    void powerPageLeadsHereOnce()
    {
        QFETCH(bool, backMeanwhile);
        SearchRun search;
        search.addUnits(1);
        Module1::Main();
        WizardTestRun::shownPage<frmWiz01>()->cmdNext->click();
        WizardTestRun::shownPage<frmWiz03>()->cmdNext->click();
        WizardTestRun::shownPage<frmWiz04>()->cmdNext->click();
        WizardTestRun::shownPage<frmWiz05>()->cmdNext->click();
        frmWiz06* power = WizardTestRun::shownPage<frmWiz06>();
        QVERIFY(power);

        // The power page is still on the screen while the search page loads
        // (its query runs events): a second click there neither loads a
        // second search page nor leaves for another page.
        QPushButton* second = backMeanwhile ? power->cmdBack : power->cmdNext;
        QTimer::singleShot(100ms, second, [second] { second->click(); });
        power->cmdNext->click();
        WizardTestRun::finishUnloading();
        frmWiz07* page = WizardTestRun::shownPage<frmWiz07>();
        QVERIFY(page);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                               [](QWidget* window) { return qobject_cast<frmWiz07*>(window); }),
                 1);

        // The scan runs on its own timer.
        EventWait reported(20s);
        reported.wakeOn(frmMain::instance(), &frmMain::scanComplete);
        QVERIFY(reported.until([&] { return page->cmdBack->isEnabled(); }));
        QCOMPARE(page->lblTitle->text(), QString("One Velmar KV5300 was located!"));
    }
};

QTEST_MAIN(TstSearchPage)
#include "tst_searchpage.moc"
