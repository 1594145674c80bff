// The wizard's first pages: start-up, the page flow with one and with
// several adapters, the adapter choice, Cancel, closing windows, the
// hand-over to a page with a start-up routine, and the blinking overlays.

#include "WizardTestRun.h"

#include "app/EventWait.h"
#include "pcnet/LoadAdapters.h"
#include "wizard/Main.h"
#include "wizard/PageCatalog.h"
#include "wizard/frmEnd.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz02.h"
#include "wizard/frmWiz03.h"
#include "wizard/frmWiz04.h"
#include "wizard/frmWiz05.h"
#include "wizard/frmWiz06.h"

#include <QTest>

#include <memory>

using Module1::gSelectedAdapter;

namespace
{

// This is the exact question the Cancel button must ask on every page; it is compared word for
// word with the recorded prompt.
const QString kCancelQuestion =
    QStringLiteral("Are you sure you want to exit the PX7700 Installation Wizard?");

// Loads a page by its catalog name and shows it outside the normal flow, so any page can be tested
// on its own. An unknown name gives nullptr, which the callers catch with QVERIFY.
WizardPage* loadFromCatalog(const QString& name)
{
    for (const PageCatalogEntry& entry : PageCatalog()) {
        if (entry.name == name) {
            WizardPage* page = entry.load();
            page->showPage();
            return page;
        }
    }
    return nullptr;
}

// A page with a start-up routine, to watch the hand-over from outside.
class StartingPage : public WizardPage
{
    Q_OBJECT
public:
    StartingPage() : WizardPage(QStringLiteral("StartingPage")) {}

    // When run, it counts the run and records whether this page is already visible, which other
    // pages are on the screen, and whether the page left behind still takes input.
    void startup()
    {
        ++startups;
        visibleAtStartup = isVisible();
        for (WizardPage* page : WizardTestRun::shownPages()) {
            if (page != this)
                othersShown << page;
        }
        if (QWidget* before = previous.data())
            previousEnabledAtStartup = before->isEnabled();
    }

    // These are statics because the page is created inside the hand-over and the test never holds
    // the instance beforehand; the test resets the count and list itself.
    static inline int startups = 0;
    static inline bool visibleAtStartup = false;
    // This is written only when the previous page still exists at start-up; otherwise it keeps its
    // last value.
    static inline bool previousEnabledAtStartup = true;
    static inline QList<QPointer<WizardPage>> othersShown;
    // A QPointer, so a page that is deleted before start-up reads as null instead of dangling.
    static inline QPointer<WizardPage> previous;
};

// A page that hands over to StartingPage.
class LeavingPage : public WizardPage
{
    Q_OBJECT
public:
    LeavingPage() : WizardPage(QStringLiteral("LeavingPage")) {}
    void leave(bool keepVisible)
    {
        // The choice decides whether this page stays on the screen while StartingPage's start-up
        // runs.
        moveTo<StartingPage>(keepVisible ? WhileStarting::Visible : WhileStarting::Hidden);
    }
};

} // namespace

class TstPageFlow : public QObject
{
    Q_OBJECT

private slots:
    void noUsableAdapterShowsOnlyTheCannotRunPage_data()
    {
        QTest::addColumn<bool>("unpluggedAdapter");
        QTest::newRow("no adapter at all") << false;
        QTest::newRow("only an adapter without address") << true;
    }

    void noUsableAdapterShowsOnlyTheCannotRunPage()
    {
        QFETCH(bool, unpluggedAdapter);
        WizardTestRun run;
        if (unpluggedAdapter) {
            run.inventory.addAdapter("0.0.0.0", "0.0.0.0", 6, 2,
                                     QByteArray::fromHex("000c29000001"), "Unplugged");
        }
        // With no usable adapter, Main shows only the end page, application-modal. It never
        // creates the main window and leaves the adapter count at 0.
        Module1::Main();

        auto* end = WizardTestRun::shownPage<frmEnd>();
        QVERIFY(end);
        QCOMPARE(end->windowModality(), Qt::ApplicationModal);
        QCOMPARE(frmMain::instance(), nullptr);
        QCOMPARE(Module1::gAdapterCount, 0);
        QCOMPARE(end->Label1->text(),
                 QString("The KV5300 Installation Wizard cannot run on this PC"));
        // Showing the end page alone does not end the program; only the OK press that follows
        // does.
        QVERIFY(!ProgramIsEnding());

        end->OK->click();
        QVERIFY(ProgramIsEnding());
    }

    void usableAdapterLoadsMainWindowAndShowsWelcome()
    {
        WizardTestRun run;
        run.addAdapters(1);
        Module1::Main();

        auto* welcome = WizardTestRun::shownPage<frmWiz01>();
        QVERIFY(welcome);
        QCOMPARE(welcome->windowModality(), Qt::NonModal);
        QVERIFY(frmMain::instance());
        QCOMPARE(welcome->windowTitle(), QString("KV5300 Installation Wizard"));
        QCOMPARE(welcome->size(), QSize(595, 363));
        // The welcome page is the first page, so it has no Back button at all.
        QVERIFY(!welcome->cmdBack);
        QCOMPARE(welcome->cmdCancel->geometry().size(), QSize(73, 25));
    }

    // With one adapter the adapter choice page never appears, in either direction.
    void oneAdapterWalksThroughTheHardwarePages()
    {
        WizardTestRun run;
        run.addAdapters(1);
        Module1::Main();

        QPointer<WizardPage> welcome = WizardTestRun::shownPage<frmWiz01>();
        // With one adapter, Next skips the adapter choice. The welcome page is gone once deferred
        // deletes have run.
        WizardTestRun::shownPage<frmWiz01>()->cmdNext->click();
        WizardTestRun::finishUnloading();
        QVERIFY(!welcome);
        QVERIFY(WizardTestRun::shownPage<frmWiz03>());

        WizardTestRun::shownPage<frmWiz03>()->cmdNext->click();
        QVERIFY(WizardTestRun::shownPage<frmWiz04>());
        WizardTestRun::shownPage<frmWiz04>()->cmdNext->click();
        QVERIFY(WizardTestRun::shownPage<frmWiz05>());
        WizardTestRun::shownPage<frmWiz05>()->cmdNext->click();
        auto* power = WizardTestRun::shownPage<frmWiz06>();
        QVERIFY(power);
        QVERIFY(power->cmdNext->isEnabled());

        power->cmdBack->click();
        WizardTestRun::shownPage<frmWiz05>()->cmdBack->click();
        WizardTestRun::shownPage<frmWiz04>()->cmdBack->click();
        WizardTestRun::shownPage<frmWiz03>()->cmdBack->click();
        QVERIFY(WizardTestRun::shownPage<frmWiz01>());
        // Walking back keeps adapter index 0, and no prompt was raised anywhere on the walk.
        QCOMPARE(gSelectedAdapter, 0);
        QVERIFY(!ProgramIsEnding());
        QCOMPARE(run.prompts.shown.size(), 0);
    }

    void adapterChoiceListsEveryAdapterAndKeepsTheChoice()
    {
        WizardTestRun run;
        // Interface tables pad their descriptions and end them with a NUL.
        run.inventory.addAdapter("192.168.0.20", "255.255.255.0", 6, 2,
                                 QByteArray::fromHex("000c29abcdef"),
                                 QString("Intel(R) PRO/1000") + QChar(0));
        // The expected item texts below show the effect on these descriptions. The NUL, the
        // trailing spaces and the tab are gone, and the inner run of spaces is shortened. Each
        // description is followed by four spaces and the MAC in colon-separated upper-case hex.
        run.inventory.addAdapter("10.0.0.5", "255.0.0.0", 6, 3, QByteArray::fromHex("001b213a4f10"),
                                 "Realtek     PCIe GBE  ");
        run.inventory.addAdapter("172.16.5.9", "255.255.0.0", 6, 7,
                                 QByteArray::fromHex("005056c00008"), "USB Ethernet\t");
        Module1::Main();
        WizardTestRun::shownPage<frmWiz01>()->cmdNext->click();

        auto* choice = WizardTestRun::shownPage<frmWiz02>();
        QVERIFY(choice);
        // The title counts all three adapters. Items are numbered from 1, while currentIndex is
        // 0-based.
        QCOMPARE(choice->lblTitle->text(), QString("Your PC has 3 network adaptors."));
        QCOMPARE(choice->cbInterfaces->count(), 3);
        QCOMPARE(choice->cbInterfaces->itemText(0),
                 QString("1) Intel(R) PRO/1000    MAC: 00:0C:29:AB:CD:EF"));
        QCOMPARE(choice->cbInterfaces->itemText(1),
                 QString("2) Realtek  PCIe GBE    MAC: 00:1B:21:3A:4F:10"));
        QCOMPARE(choice->cbInterfaces->itemText(2),
                 QString("3) USB Ethernet    MAC: 00:50:56:C0:00:08"));
        QCOMPARE(choice->cbInterfaces->currentIndex(), 0);
        QCOMPARE(choice->lblIP->text(), QString("192.168.0.20"));

        // Changing the selection updates the IP, mask and description labels at once, before Next
        // is pressed.
        choice->cbInterfaces->setCurrentIndex(2);
        QCOMPARE(choice->lblIP->text(), QString("172.16.5.9"));
        QCOMPARE(choice->lblmask->text(), QString("255.255.0.0"));
        QCOMPARE(choice->lblDesc->text(), choice->cbInterfaces->itemText(2));

        choice->cmdNext->click();
        // gSelectedAdapter holds the 0-based combo index, so the third adapter is stored as 2.
        QCOMPARE(gSelectedAdapter, 2);
        auto* sim = WizardTestRun::shownPage<frmWiz03>();
        QVERIFY(sim);

        // Back through the SIM page comes to a fresh adapter page showing the choice.
        sim->cmdBack->click();
        choice = WizardTestRun::shownPage<frmWiz02>();
        QVERIFY(choice);
        // The new page restores the earlier choice rather than falling back to the first adapter.
        QCOMPARE(choice->cbInterfaces->currentIndex(), 2);
        QCOMPARE(choice->lblIP->text(), QString("172.16.5.9"));

        choice->cmdBack->click();
        QVERIFY(WizardTestRun::shownPage<frmWiz01>());
        // Going back from the choice page keeps the selection made there.
        QCOMPARE(gSelectedAdapter, 2);
    }

    // Every catalog page except frmEnd gets one No row and one Yes row.
    void cancelAsksAndEndsOnlyOnYes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("yes");
        for (const PageCatalogEntry& entry : PageCatalog()) {
            if (entry.name == QLatin1String("frmEnd"))
                continue;
            QTest::addRow("%s no", qPrintable(entry.name)) << entry.name << false;
            QTest::addRow("%s yes", qPrintable(entry.name)) << entry.name << true;
        }
    }

    void cancelAsksAndEndsOnlyOnYes()
    {
        QFETCH(QString, page);
        QFETCH(bool, yes);
        WizardTestRun run;
        run.addAdapters(2);
        // This fills the shared adapter list without running Main, so pages loaded straight from
        // the catalog have two adapters to work with.
        Module1::LoadAdapters();
        QPointer<WizardPage> shown = loadFromCatalog(page);
        QVERIFY(shown);

        // The answer is queued before the click because the question is asked during the click
        // itself.
        run.prompts.queue(yes ? PromptAnswer::Yes : PromptAnswer::No);
        shown->cmdCancel->click();

        QCOMPARE(run.prompts.shown.size(), 1);
        const Prompt& question = run.prompts.shown.first();
        QCOMPARE(question.text, kCancelQuestion);
        QCOMPARE(question.buttons, PromptButtons::YesNo);
        QCOMPARE(question.icon, PromptIcon::Question);
        // The title is left null, which the message box turns into the program's default title.
        QCOMPARE(question.title, QString());
        QCOMPARE(ProgramIsEnding(), yes);
        WizardTestRun::finishUnloading();
        // Cancel never unloads the page itself, whatever the answer.
        QVERIFY(shown);
        if (!yes) {
            QCOMPARE(WizardTestRun::shownPages(), QList<WizardPage*>{shown.data()});
            // On No, the page stays the only one shown and is not left marked as navigating, so a
            // later close still ends the program.
            QVERIFY(!shown->isNavigating());
        }
    }

    void closingAPageEndsTheProgram_data()
    {
        QTest::addColumn<QString>("page");
        for (const PageCatalogEntry& entry : PageCatalog())
            QTest::newRow(qPrintable(entry.name)) << entry.name;
    }

    void closingAPageEndsTheProgram()
    {
        QFETCH(QString, page);
        WizardTestRun run;
        run.addAdapters(2);
        Module1::LoadAdapters();
        WizardPage* shown = loadFromCatalog(page);
        QVERIFY(shown);
        // The close is accepted, and closing a page this way ends the program without asking
        // anything.
        QVERIFY(shown->close());
        QVERIFY(ProgramIsEnding());
        QCOMPARE(run.prompts.shown.size(), 0);
    }

    void backIsNoClose()
    {
        WizardTestRun run;
        run.addAdapters(2);
        Module1::Main();
        WizardTestRun::shownPage<frmWiz01>()->cmdNext->click();
        QPointer<frmWiz02> choice = WizardTestRun::shownPage<frmWiz02>();
        QVERIFY(choice);
        choice->cmdBack->click();
        // Back marks the page as navigating before it goes, so its unloading counts as leaving
        // rather than quitting and the program does not end.
        QVERIFY(choice->isNavigating());
        WizardTestRun::finishUnloading();
        QVERIFY(!choice);
        QVERIFY(!ProgramIsEnding());
        QVERIFY(WizardTestRun::shownPage<frmWiz01>());
    }

    void pageReachedAgainStillEndsTheProgramWhenClosed()
    {
        WizardTestRun run;
        run.addAdapters(1);
        Module1::Main();
        WizardTestRun::shownPage<frmWiz01>()->cmdNext->click();
        WizardTestRun::shownPage<frmWiz03>()->cmdNext->click();
        WizardTestRun::shownPage<frmWiz04>()->cmdBack->click();
        WizardTestRun::finishUnloading();

        auto* again = WizardTestRun::shownPage<frmWiz03>();
        QVERIFY(again);
        // The page reached again is a fresh one that is not marked as navigating, so closing it
        // still ends the program.
        QVERIFY(!again->isNavigating());
        again->close();
        QVERIFY(ProgramIsEnding());
    }

    void handOverRunsTheTargetsStartup_data()
    {
        QTest::addColumn<bool>("keepVisible");
        QTest::newRow("current page hidden") << false;
        QTest::newRow("current page visible") << true;
    }

    void handOverRunsTheTargetsStartup()
    {
        QFETCH(bool, keepVisible);
        WizardTestRun run;
        // The statics carry over between rows, so they are reset here first.
        StartingPage::startups = 0;
        StartingPage::othersShown.clear();
        QPointer<LeavingPage> leaving = WizardPage::open<LeavingPage>();
        // This lets StartingPage find the page it was handed over from while its start-up runs.
        StartingPage::previous = leaving.data();

        leaving->leave(keepVisible);

        // The target is on the screen while its start-up runs, the page left
        // behind only when asked to stay (and then it takes no input).
        QCOMPARE(StartingPage::startups, 1);
        QVERIFY(StartingPage::visibleAtStartup);
        QCOMPARE(StartingPage::othersShown.size(), keepVisible ? 1 : 0);
        QCOMPARE(StartingPage::previousEnabledAtStartup, !keepVisible);
        WizardTestRun::finishUnloading();
        // Whether it was kept visible or hidden, the page that was left is deleted once deferred
        // deletes run.
        QVERIFY(!leaving);
        QVERIFY(WizardTestRun::shownPage<StartingPage>());
        QVERIFY(!ProgramIsEnding());
    }

    void everyPictureLoads_data()
    {
        QTest::addColumn<QString>("page");
        for (const PageCatalogEntry& entry : PageCatalog())
            QTest::newRow(qPrintable(entry.name)) << entry.name;
    }

    // A picture whose resource is missing or broken would leave a blank hole
    // in the page without a word.
    void everyPictureLoads()
    {
        QFETCH(QString, page);
        WizardTestRun run;
        const WizardPage* loaded = loadFromCatalog(page);
        QVERIFY(loaded);
        // Every SvgPicture child must be valid, and a failure names the resource that did not
        // load.
        for (const SvgPicture* picture : loaded->findChildren<SvgPicture*>())
            QVERIFY2(picture->isValid(), qPrintable(picture->resource()));
    }

    void blinkingOverlays_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("blinking");
        QTest::addColumn<QStringList>("steady");
        // Each page blinks one overlay, while the overlays that blink on earlier pages stand
        // steady on later ones.
        QTest::newRow("frmWiz04") << "frmWiz04"
                                  << "imageEth" << QStringList{};
        QTest::newRow("frmWiz05") << "frmWiz05"
                                  << "imageAnt" << QStringList{"imageEth"};
        QTest::newRow("frmWiz06") << "frmWiz06"
                                  << "imagePwr" << QStringList{"imageEth", "imageAnt"};
    }

    void blinkingOverlays()
    {
        QFETCH(QString, page);
        QFETCH(QString, blinking);
        QFETCH(QStringList, steady);
        WizardTestRun run;
        WizardPage* shown = loadFromCatalog(page);
        auto* overlay = shown->findChild<QWidget*>(blinking);
        auto* timer = shown->findChild<QTimer*>("Timer1");
        QVERIFY(overlay && timer);
        // The overlay starts hidden, and a 1000 ms timer is already running to toggle it.
        QVERIFY(overlay->isHidden());
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        for (const QString& name : steady)
            QVERIFY(!shown->findChild<QWidget*>(name)->isHidden());

        // There are two ticks: after the first the overlay must be shown, and after the second it
        // must be hidden again.
        for (bool hiddenAfterTick : {false, true}) {
            EventWait tick(std::chrono::seconds(10));
            tick.wakeOn(timer, &QTimer::timeout);
            // Woken by the timer's timeout, this waits up to 10 s for the overlay to reach the
            // expected state.
            QVERIFY(tick.until([&] { return overlay->isHidden() == hiddenAfterTick; }));
        }
    }
};

QTEST_MAIN(TstPageFlow)
#include "tst_pageflow.moc"
