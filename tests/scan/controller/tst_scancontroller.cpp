// The scan controller of the main window on the in-process LAN with
// simulated units and a simulated echo: what it keeps, lists, pings and logs,
// where the transceiver is, and how scans follow each other. The collecting
// phase is ended by calling statemachine() once the replies to the first
// query are in; one scan runs on the real 5 s timer.

#include "app/Desktop.h"
#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/SharedState.h"
#include "pcnet/AdapterEntry.h"
#include "pcnet/SimulatedIcmpEcho.h"
#include "scan/frmMain.h"
#include "sim/SimulatedLan.h"
#include "zing/clsZinger.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace
{

// The PC's address. The LAN's transport factory is bound to it, and the only adapter in gAdapters
// carries it.
const QString kPcAddress = QStringLiteral("192.168.0.20");

// One simulated unit to place on the LAN. unitId defaults to the text the controller lists for a
// plain unit.
struct Unit {
    QString serial;
    QString ip;
    QString model;
    QString unitId = QStringLiteral("KV5300 Unit");
};

class ShiftKey : public Desktop
{
public:
    bool held = false;
    bool shiftDown() const override { return held; }
    bool open(const QString&, QString*) override { return false; }
};

// Builds the MAC from the last six digits of the serial, read as hex. For example, "20070001"
// gives 00 1E C0 07 00 01, which is listed as "00:1E:C0:07:00:01".
QByteArray macOf(const QString& serial)
{
    return QByteArray::fromHex("001EC0") + QByteArray::fromHex(serial.right(6).toLatin1());
}

} // namespace

class TstScanController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Prompts::install(&mPrompts);
        Desktop::install(&mShift);
        IcmpEcho::install(&mEcho);
        mLan = std::make_unique<SimulatedLan>();
        // Transceivers created after this point talk over the simulated LAN as the host
        // kPcAddress.
        ZingTransport::installFactory(mLan->factory(QHostAddress(kPcAddress)));
        auto adapter = std::make_shared<CAdapter>();
        adapter->IPAddress = kPcAddress;
        adapter->InterfaceIndex = 2;
        Module1::gAdapters = {{QByteArray::fromHex("000c29abcdef"), adapter}};
        // Pings wait 300 ms, and the tests check that each echo request carries this timeout.
        Module1::PingTimeout = 300;

        // Load leaves the transceiver parked: cz is set and cZinger is null.
        mMain = frmMain::Load();
        // What the search page does with the outcome.
        connect(mMain, &frmMain::scanComplete, this,
                [this](const QString& scanserial, const std::shared_ptr<CVelUnitInfos>& uis) {
                    // Records whether the transceiver was still connected when the scan finished,
                    // then parks it as the search page does; expectParkedAndIdle relies on this.
                    mHandovers << Handover{scanserial, uis.get(), mMain->cZinger() != nullptr};
                    mMain->parkZinger();
                });
    }

    void cleanup()
    {
        frmMain::Unload();
        mHandovers.clear();
        mAnswers.clear();
        ZingTransport::installFactory({});
        mLan.reset();
        mEcho = SimulatedIcmpEcho();
        mShift.held = false;
        IcmpEcho::install(nullptr);
        Desktop::install(nullptr);
        Prompts::install(nullptr);
        Module1::gAdapters.clear();
        Module1::ResetSharedState();
        Module1::PingTimeout = Module1::kDefaultPingTimeout;
        ResetProgramEnd();
    }

    void listsUnitsInTheOrderTheyAnswered_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("other models dropped") << false;
        QTest::newRow("Shift keeps other models") << true;
    }

    void listsUnitsInTheOrderTheyAnswered()
    {
        QFETCH(bool, shift);
        mShift.held = shift;
        const QString nul(QChar(0));
        // Unit 1 has a padded unit id and unit 2 another model. Unit 3 has no address and a model
        // wrapped in tabs, spaces, a control character and a NUL. Unit 4's model has a suffix.
        addUnits({
            {"20070001", "192.168.0.99", "KV5300", " Depot 1\t"},
            {"20070002", "192.168.0.98", "PX7700"},
            {"20070003", "0.0.0.0", "\t kv5300 \x01" + nul},
            {"20070004", "192.168.0.97", "KV5300 GPRS"},
            // The same serial again: the first unit to answer wins.
            {"20070001", "192.168.0.96", "KV5300"},
        });
        mEcho.answer("192.168.0.99");
        mEcho.answer("192.168.0.98");
        mEcho.answer("192.168.0.96");

        scan();

        QStringList expected{"20070001", "20070003", "20070004"};
        if (shift)
            expected.insert(1, "20070002");
        // Every unit answers, the dropped model included, so the first answers are the same with
        // or without Shift.
        QCOMPARE(firstAnswers().mid(0, 4),
                 (QStringList{"20070001", "20070002", "20070003", "20070004"}));
        QCOMPARE(rowTexts(), expected);

        UnitList* list = mMain->lvUnits();
        auto row = [&](const QString& serial) {
            for (int r = 0; r < list->rowCount(); ++r) {
                if (list->text(r, 0) == serial) {
                    QStringList texts;
                    for (int c = 0; c < list->columnCount(); ++c)
                        texts << list->text(r, c);
                    return texts;
                }
            }
            return QStringList();
        };
        QCOMPARE(row("20070001"),
                 (QStringList{"20070001", "00:1E:C0:07:00:01", "192.168.0.99", "Depot 1", "Yes"}));
        QCOMPARE(row("20070003"), (QStringList{"20070003", "00:1E:C0:07:00:03", "0.0.0.0",
                                               "KV5300 Unit", "No IP Address"}));
        QCOMPARE(row("20070004"), (QStringList{"20070004", "00:1E:C0:07:00:04", "192.168.0.97",
                                               "KV5300 Unit", "No"}));
        if (shift)
            QCOMPARE(row("20070002").last(), QString("Yes"));

        // The collection holds exactly the listed units, each knowing its row.
        const std::shared_ptr<CVelUnitInfos> units = mMain->UnitInfos;
        QVERIFY(units);
        QCOMPARE(units->Count(), int(expected.size()));
        QCOMPARE(bool(units->Item("20070002")), shift);
        for (const auto& unit : units->NewEnum()) {
            QVERIFY(!unit->Contacted());
            // Each unit's list item carries its serial as data, and the scan marks no unit as
            // contacted.
            QCOMPARE(unit->li().data().toString(), unit->Serial());
        }
        // The stored model loses its surrounding whitespace, the control character and the NUL,
        // but keeps its lower case.
        QCOMPARE(units->Item("20070003")->model(), QString("kv5300"));
        // The duplicate serial at .96 did not replace the first unit's address.
        QCOMPARE(units->Item("20070001")->ip(), QString("192.168.0.99"));

        // One ping per unit with an address, none for 0.0.0.0.
        QStringList pinged{"192.168.0.99", "192.168.0.97"};
        if (shift)
            pinged.insert(1, "192.168.0.98");
        QCOMPARE(mEcho.requestedAddresses(), pinged);
        for (const auto& request : mEcho.requests()) {
            QCOMPARE(request.payload, QByteArray("LIVELINESS CHECK"));
            QCOMPARE(request.timeoutMs, 300);
        }

        // Each unit with an address is pinged before it is queried; 20070003 is only queried.
        QStringList log{"Scanning for Velmar units",
                        "Pinging Unit SN: 20070001 with IP Address: 192.168.0.99",
                        "Querying SN: 20070001 With IP Address: 192.168.0.99"};
        if (shift)
            log << "Pinging Unit SN: 20070002 with IP Address: 192.168.0.98"
                << "Querying SN: 20070002 With IP Address: 192.168.0.98";
        log << "Querying SN: 20070003 With IP Address: 0.0.0.0"
            << "Pinging Unit SN: 20070004 with IP Address: 192.168.0.97"
            << "Querying SN: 20070004 With IP Address: 192.168.0.97"
            << "Scan Complete";
        QCOMPARE(logTexts(), log);
        // The start and end entries carry no serial, while unit entries carry theirs in column 0.
        QCOMPARE(logSerials().first(), QString());
        QCOMPARE(logSerials().at(1), QString("20070001"));
        QCOMPARE(logSerials().last(), QString());

        QCOMPARE(mHandovers.size(), 1);
        // This kind of scan hands over an empty scanserial and the very collection the form keeps.
        QCOMPARE(mHandovers.first().scanserial, QString(""));
        QCOMPARE(mHandovers.first().uis, units.get());
        QVERIFY(mHandovers.first().connected);
        expectParkedAndIdle();
    }

    void nothingToList_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("collection");
        QTest::newRow("nobody answers") << QString() << false;
        QTest::newRow("only other models") << "PX7700" << true;
    }

    void nothingToList()
    {
        QFETCH(QString, model);
        QFETCH(bool, collection);
        if (!model.isEmpty())
            addUnits({{"20070002", "192.168.0.98", model}});

        scan();

        QCOMPARE(mHandovers.size(), 1);
        // When nobody answers the collection stays null; answers from dropped models only leave an
        // empty one.
        QCOMPARE(mHandovers.first().uis != nullptr, collection);
        if (collection)
            QCOMPARE(mMain->UnitInfos->Count(), 0);
        QCOMPARE(mMain->lvUnits()->rowCount(), 0);
        QCOMPARE(logTexts(), (QStringList{"Scanning for Velmar units", "Scan Complete"}));
        QVERIFY(mEcho.requests().isEmpty());
        expectParkedAndIdle();
    }

    void aSecondScanStartsAfreshAndEndsOnItsTimer()
    {
        addUnits({{"20070001", "192.168.0.99", "KV5300"}});
        scan();
        QCOMPARE(mMain->lvUnits()->rowCount(), 1);
        // A weak_ptr lets the test see whether the first scan's record outlives the next StartScan
        // without keeping it alive.
        const std::weak_ptr<CVelUnitInfo> earlier = mMain->UnitInfos->Item(1);

        mMain->connectZinger();
        mMain->StartScan();
        // Emptied first; the records of the earlier scan are gone.
        QCOMPARE(mMain->lvUnits()->rowCount(), 0);
        QCOMPARE(logTexts(), QStringList{"Scanning for Velmar units"});
        QVERIFY(earlier.expired());
        // The scan is collecting, with state 1 and the 5 s timer running. Nothing calls
        // statemachine in this test, so the timer alone must end the scan.
        QCOMPARE(mMain->scanState(), 1);
        QVERIFY(mMain->Timer1.isActive());
        QCOMPARE(mMain->Timer1.interval(), 5000);

        // Waits up to 20 s for the second handover, checking again after each scanComplete.
        EventWait finished(20s);
        finished.wakeOn(mMain, &frmMain::scanComplete);
        QVERIFY(finished.until([&] { return mHandovers.size() == 2; }));
        QCOMPARE(rowTexts(), QStringList{"20070001"});
        QCOMPARE(logTexts().last(), QString("Scan Complete"));
        expectParkedAndIdle();
    }

    void repliesCountOnlyWhileCollectingAndConnected()
    {
        addUnits({{"20070001", "192.168.0.99", "KV5300"}});
        // Load parked the one transceiver.
        const std::shared_ptr<clsZinger> zinger = mMain->cz;
        QVERIFY(zinger);
        QVERIFY(!mMain->cZinger());
        // Parking a transceiver that is already parked keeps the same object.
        mMain->parkZinger();
        QCOMPARE(mMain->cz, zinger);

        // Connected, but no scan is collecting.
        mMain->connectZinger();
        // connectZinger moves the object from cz to cZinger, and calling it again keeps it
        // connected.
        QCOMPARE(mMain->cZinger(), zinger);
        QVERIFY(!mMain->cz);
        mMain->connectZinger();
        QCOMPARE(mMain->cZinger(), zinger);
        mMain->cZinger()->SendQuery(QString());
        PauseProcessingEvents(100ms);
        // A query answered while no scan is collecting creates no collection.
        QVERIFY(!mMain->UnitInfos);

        // Collecting, but parked: a unit that answers now is not heard.
        mMain->StartScan();
        // StartScan has already let 20070001's answer in. 20070005, added after parking, answers
        // the query sent through cz but is not collected.
        mMain->parkZinger();
        addUnits({{"20070005", "192.168.0.95", "KV5300"}});
        mMain->cz->SendQuery(QString());
        PauseProcessingEvents(100ms);
        QCOMPARE(mMain->UnitInfos->Count(), 1);
        QVERIFY(mMain->UnitInfos->Item("20070001"));
    }

    void endingTheProgramStopsTheScan()
    {
        addUnits({{"20070001", "192.168.0.99", "KV5300"}, {"20070004", "192.168.0.97", "KV5300"}});
        // Ends the program at the first ping entry in the log, in the middle of the scan.
        connect(mMain->statusLog(), &StatusLog::entryAdded, this,
                [](const QString&, const QString& text) {
                    if (text.startsWith("Pinging Unit SN: "))
                        EndProgram();
                });

        scan();

        // Only the first ping goes out. The scan stops without completing, handing over or leaving
        // its timer running.
        QCOMPARE(mEcho.requests().size(), 1);
        QVERIFY(!logTexts().contains("Scan Complete"));
        QVERIFY(mHandovers.isEmpty());
        QCOMPARE(mMain->scanState(), 0);
        QVERIFY(!mMain->Timer1.isActive());
    }

private:
    // Holds what the scanComplete handler saw. uis is kept only to compare its identity with the
    // form's collection.
    struct Handover {
        QString scanserial;
        const CVelUnitInfos* uis = nullptr;
        bool connected = false;
    };

    // Each unit's MAC comes from its serial through macOf.
    void addUnits(const QList<Unit>& units)
    {
        for (const Unit& unit : units) {
            SimUnitIdentity identity;
            identity.serial = unit.serial;
            identity.ip = unit.ip;
            identity.mac = macOf(unit.serial);
            identity.modelId = unit.model;
            identity.unitId = unit.unitId;
            mLan->addUnit(identity);
        }
    }

    // A scan as the search page runs it, its collecting phase cut short once
    // the replies to the first query are in (StartScan has let them arrive).
    void scan()
    {
        // This must come before the connect below, because cZinger is null while the transceiver
        // is parked.
        mMain->connectZinger();
        // Records every answering serial, including repeats and dropped models.
        connect(mMain->cZinger().get(), &clsZinger::ZingIDResponse, this,
                [this](const QByteArray&, const QString& serial) { mAnswers << serial; });
        mMain->StartScan();
        // Ends collecting at once instead of waiting for Timer1.
        mMain->statemachine();
    }

    // Keeps each serial at the place of its first answer, so 1,2,1,3 gives 1,2,3.
    QStringList firstAnswers() const
    {
        QStringList first;
        for (const QString& serial : mAnswers) {
            if (!first.contains(serial))
                first << serial;
        }
        return first;
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < mMain->lvUnits()->rowCount(); ++row)
            texts << mMain->lvUnits()->text(row, 0);
        return texts;
    }

    // Oldest first.
    QStringList logColumn(int column) const
    {
        QStringList texts;
        // The log view keeps its newest entry in row 0, so reading from the bottom row up gives
        // the entries in the order they were added.
        for (int row = mMain->lvLog()->rowCount() - 1; row >= 0; --row)
            texts << mMain->lvLog()->text(row, column);
        return texts;
    }
    QStringList logTexts() const { return logColumn(2); }
    QStringList logSerials() const { return logColumn(0); }

    // The state every finished scan must leave: transceiver parked, scan state 0 and the timer
    // stopped.
    void expectParkedAndIdle()
    {
        QVERIFY(mMain->cz);
        QVERIFY(!mMain->cZinger());
        QCOMPARE(mMain->scanState(), 0);
        QVERIFY(!mMain->Timer1.isActive());
    }

    ScriptedPrompts mPrompts;
    ShiftKey mShift;
    SimulatedIcmpEcho mEcho;
    std::unique_ptr<SimulatedLan> mLan;
    // Created by frmMain::Load in init and released by frmMain::Unload in cleanup.
    frmMain* mMain = nullptr;
    QList<Handover> mHandovers;
    QStringList mAnswers;
};

QTEST_GUILESS_MAIN(TstScanController)
#include "tst_scancontroller.moc"
