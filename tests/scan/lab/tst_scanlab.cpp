// Scans over real UDP and ICMP. One LAN of namespaces: the PC (192.168.78.1)
// and four kv5300-sim units that accept only datagrams signed with the PC
// adapter's MAC:
//   20070001  KV5300, at its own address          -> "Yes"
//   20070002  PX7700                              -> dropped unless Shift
//   20070003  "\t kv5300 \x01", reports 0.0.0.0   -> "No IP Address", no ping
//   20070004  KV5300, reports an address nobody holds -> "No"
// A second PC sits alone on a LAN of its own.

#include "LabNet.h"

#include "app/EventWait.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/SharedState.h"
#include "pcnet/AdapterEntry.h"
#include "scan/frmMain.h"
#include "zing/clsZinger.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// The PC's eth0 MAC. Every kv5300-sim gets it as --pc-mac, and scanInTheProgram's second adapter
// carries it.
const QString kPcMac = QStringLiteral("02:00:00:00:78:01");

// A serial plus the extra kv5300-sim options that give the unit its model or reported address.
struct SimUnit {
    QString serial;
    QStringList options;
};

// In this order the units become unit1 to unit4, with MACs ending :02 to :05 and addresses .2 to
// .5. The doubled backslashes reach kv5300-sim as literal backslashes.
const QList<SimUnit> kUnits{
    {QStringLiteral("20070001"), {}},
    {QStringLiteral("20070002"), {QStringLiteral("--model"), QStringLiteral("PX7700")}},
    {QStringLiteral("20070003"),
     {QStringLiteral("--model"), QStringLiteral("\\t kv5300 \\x01"), QStringLiteral("--ip"),
      QStringLiteral("0.0.0.0")}},
    {QStringLiteral("20070004"), {QStringLiteral("--ip"), QStringLiteral("192.168.78.250")}},
};

QString program(const QString& name)
{
    return qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + name;
}

// Turns the MAC text into bytes by dropping the colons, so "02:00:00:00:78:01" gives six bytes.
// Those bytes serve both as the entry's key and as the adapter's physical address.
AdapterEntry adapterEntry(const QString& mac, int interfaceIndex)
{
    const QByteArray bytes = QByteArray::fromHex(mac.toLatin1().replace(':', ""));
    auto adapter = std::make_shared<CAdapter>();
    adapter->InterfaceIndex = interfaceIndex;
    adapter->IPAddress = QStringLiteral("192.168.78.1");
    adapter->SetPhysAddr(int(bytes.size()), bytes);
    return AdapterEntry{bytes, adapter};
}

QStringList sortedLines(const QString& text)
{
    // Splitting drops the empty piece after a trailing newline, and sorting makes the comparison
    // ignore the order in which units answered.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

class TstScanLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<LabNet>();
        const QString lan = mLab->addLan(QStringLiteral("lan"));
        mPc = mLab->addHost(QStringLiteral("pc"));
        mLab->attach(mPc, lan, QStringLiteral("eth0"), kPcMac, {QStringLiteral("192.168.78.1/24")});
        for (int i = 0; i < kUnits.size(); ++i) {
            const QString host = mLab->addHost(QStringLiteral("unit%1").arg(i + 1));
            // Unit i gets MAC 02:00:00:00:78 followed by i+2 as two zero-padded decimal digits,
            // and address 192.168.78.(i+2). For example, i=0 gives unit1, :02 and 192.168.78.2.
            mLab->attach(host, lan, QStringLiteral("eth0"),
                         QStringLiteral("02:00:00:00:78:%1").arg(i + 2, 2, 10, QLatin1Char('0')),
                         {QStringLiteral("192.168.78.%1/24").arg(i + 2)});
            // The units broadcast their answers.
            mLab->ip({QStringLiteral("-n"), host, QStringLiteral("route"), QStringLiteral("add"),
                      QStringLiteral("default"), QStringLiteral("dev"), QStringLiteral("eth0")});
            // Returns only once this sim reports that it is listening, or after its 10 s wait.
            startSim(host, kUnits.at(i));
        }
        // This PC sits alone on the LAN "empty", so a scan from it hears no unit.
        mLonePc = mLab->addHost(QStringLiteral("lonepc"));
        mLab->attach(mLonePc, mLab->addLan(QStringLiteral("empty")), QStringLiteral("eth0"), {},
                     {QStringLiteral("192.168.79.1/24")});
    }

    void cleanupTestCase()
    {
        for (const auto& sim : mSims) {
            sim->terminate();
            // A sim that ignores terminate for 5 s is killed, then given 2 s more to exit before
            // the lab's namespaces are torn down.
            if (!sim->waitForFinished(5000))
                sim->kill();
            sim->waitForFinished(2000);
        }
        mSims.clear();
        mLab.reset();
    }

    void commandListsTheUnits_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        const QStringList kept{
            "20070001\t02:00:00:00:78:02\t192.168.78.2\tKV5300 Unit\tYes",
            "20070003\t02:00:00:00:78:04\t0.0.0.0\tKV5300 Unit\tNo IP Address",
            "20070004\t02:00:00:00:78:05\t192.168.78.250\tKV5300 Unit\tNo",
        };
        QTest::newRow("KV5300s") << QStringList{} << kept;
        QTest::newRow("--shift keeps every model")
            << QStringList{"--shift"}
            << sortedLines(kept.join('\n') +
                           "\n20070002\t02:00:00:00:78:03\t192.168.78.3\tKV5300 Unit\tYes");
    }

    void commandListsTheUnits()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QString out;
        // The options go before the "scan" command, and the run may take up to 60 s.
        QCOMPARE(mLab->run(mPc, QStringList{program("kv5300ctl")} + options + QStringList{"scan"},
                           &out, 60000),
                 0);
        QCOMPARE(sortedLines(out), lines);
    }

    void commandFailsWhenNobodyAnswers()
    {
        QString out;
        // With no unit answering, the command exits with 1 and prints nothing.
        QCOMPARE(mLab->run(mLonePc, {program("kv5300ctl"), "scan"}, &out, 60000), 1);
        QCOMPARE(out, QString());
    }

    // Last: the in-process transceiver holds the PC's port until its socket is gone.
    void scanInTheProgram()
    {
        const auto inside = mLab->enter(mPc);
        ScriptedPrompts prompts;
        Prompts::install(&prompts);
        // The scan signs with the chosen adapter's MAC; the first one's would go unanswered.
        Module1::gAdapters = {adapterEntry(QStringLiteral("02:00:00:00:99:99"), 1),
                              adapterEntry(kPcMac, QNetworkInterface::interfaceIndexFromName(
                                                       QStringLiteral("eth0")))};
        Module1::gSelectedAdapter = 1;
        Module1::PingTimeout = 300;

        frmMain* main = frmMain::Load();
        bool over = false;
        // Parks the transceiver as the search page would and marks the scan as over.
        connect(main, &frmMain::scanComplete, this, [&] {
            main->parkZinger();
            over = true;
        });
        main->connectZinger();
        QStringList answers;
        connect(main->cZinger().get(), &clsZinger::ZingIDResponse, this,
                [&](const QByteArray&, const QString& serial) { answers << serial; });
        main->StartScan();
        EventWait scan(30s);
        scan.wakeOn(main, &frmMain::scanComplete);
        // The scan ends on the real 5 s timer, and the wait allows 30 s.
        const bool finished = scan.until([&] { return over; });

        // Every unit answered both queries, each is listed once, in the
        // order of the first answers, the other model left out.
        QStringList expected;
        // The first answer of each serial gives the expected list order; 20070002 is left out
        // because Shift is not held.
        for (const QString& serial : std::as_const(answers)) {
            if (!expected.contains(serial) && serial != QLatin1String("20070002"))
                expected << serial;
        }
        QStringList rows;
        QStringList pingable;
        for (int row = 0; row < main->lvUnits()->rowCount(); ++row) {
            rows << main->lvUnits()->text(row, 0);
            pingable << main->lvUnits()->text(row, 4);
        }
        QStringList log;
        // Read from row 0 down, the newest entry comes first, so log.first() must be "Scan
        // Complete".
        for (int row = 0; row < main->lvLog()->rowCount(); ++row)
            log << main->lvLog()->text(row, 2);
        const std::shared_ptr<CVelUnitInfos> units = main->UnitInfos;
        // Everything to be checked is read from the form before Unload, and the checks run only
        // after the shared state is restored. A failing QVERIFY returns at once and would
        // otherwise leave the form loaded and the settings changed.
        const bool parked = main->cz && !main->cZinger();
        bool contacted = false;
        for (const auto& unit : units ? units->NewEnum() : QList<CVelUnitInfos::Pointer>{})
            contacted = contacted || unit->Contacted();
        frmMain::Unload();
        // Destroys any objects queued for deferred deletion now, before the next test of this
        // process runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::gAdapters.clear();
        Module1::ResetSharedState();
        Module1::PingTimeout = Module1::kDefaultPingTimeout;
        Prompts::install(nullptr);

        QVERIFY(finished);
        // Each listed unit with an address answered both queries.
        QCOMPARE(answers.count("20070001"), 2);
        QCOMPARE(answers.count("20070004"), 2);
        QCOMPARE(rows, expected);
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < rows.size(); ++i) {
            const QString want = rows.at(i) == QLatin1String("20070001")   ? "Yes"
                                 : rows.at(i) == QLatin1String("20070003") ? "No IP Address"
                                                                           : "No";
            QCOMPARE(pingable.at(i), want);
        }
        QVERIFY(units);
        QCOMPARE(units->Count(), 3);
        QVERIFY(!units->Item(QStringLiteral("20070002")));
        QCOMPARE(units->Item(QStringLiteral("20070003"))->model(), QString("kv5300"));
        QVERIFY(!contacted);
        QVERIFY(parked);
        QVERIFY(log.contains("Pinging Unit SN: 20070004 with IP Address: 192.168.78.250"));
        QVERIFY(!log.contains("Pinging Unit SN: 20070003 with IP Address: 0.0.0.0"));
        QCOMPARE(log.first(), QString("Scan Complete"));
    }

private:
    void startSim(const QString& host, const SimUnit& unit)
    {
        auto sim = std::make_unique<QProcess>();
        // Merged channels let the wait find "listening on" whichever stream the sim writes it to.
        sim->setProcessChannelMode(QProcess::MergedChannels);
        sim->start(QStringLiteral("ip"),
                   QStringList{QStringLiteral("netns"), QStringLiteral("exec"), host,
                               program(QStringLiteral("kv5300-sim")), QStringLiteral("--serial"),
                               unit.serial, QStringLiteral("--pc-mac"), kPcMac} +
                       unit.options);
        QByteArray output;
        EventWait listening(10s);
        listening.wakeOn(sim.get(), &QProcess::readyReadStandardOutput);
        listening.wakeOn(sim.get(), &QProcess::finished);
        // The output gathered so far becomes the failure message if the sim never reports that it
        // is listening.
        QVERIFY2(listening.until([&] {
            output += sim->readAllStandardOutput();
            return output.contains("listening on");
        }),
                 output.constData());
        mSims.push_back(std::move(sim));
    }

    std::unique_ptr<LabNet> mLab;
    QString mPc;
    QString mLonePc;
    std::vector<std::unique_ptr<QProcess>> mSims;
};

QTEST_GUILESS_MAIN(TstScanLab)
#include "tst_scanlab.moc"
