/*
 * Runs the Linux adapter inventory inside namespaces that LabNet builds once for the whole class,
 * and checks what CAdapterHelper, CIpHelper, LoadAdapters and the control program report there.
 * initTestCase makes two hosts, pc and bare, and gives links only to pc. Each test enters pc's
 * namespace through the guard that enter returns, and that guard lasts until the test returns.
 * cleanup fails any test that showed a prompt.
 */
#include "LabNet.h"

#include "app/Prompts.h"
#include "pcnet/CAdapterHelper.h"
#include "pcnet/CIpHelper.h"
#include "pcnet/LinuxAdapterInventory.h"
#include "pcnet/LoadAdapters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <net/if.h>

// A PC with three Ethernet links - addressed, unaddressed, addressed, made in
// that order - a tun link with an address and the loopback. Only the two
// addressed Ethernet links are usable, in the order the links were made
// (their interface index), which is not the order of their names.
class TstInventoryLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<LabNet>();
        mPc = mLab->addHost("pc");
        mBare = mLab->addHost("bare");
        const QString lan = mLab->addLan("a");
        // lan2 carries two addresses, and only the first, with its /24 mask, is expected in the
        // results.
        mLab->attach(mPc, lan, "lan2", "02:0a:00:00:00:02", {"10.20.0.2/24", "10.20.9.2/16"});
        mLab->attach(mPc, lan, "lan0", "02:00:00:00:00:10");
        mLab->attach(mPc, lan, "lan1", "00:0c:29:ab:cd:ef", {"192.168.77.1/24"});
        // A tun link has no hardware address, which is why its expected MAC text is empty.
        mLab->ip({"-n", mPc, "tuntap", "add", "tn0", "mode", "tun"});
        mLab->ip({"-n", mPc, "addr", "add", "10.99.0.1/30", "dev", "tn0"});
        mLab->ip({"-n", mPc, "link", "set", "tn0", "up"});
    }

    void init() { Prompts::install(&mPrompts); }

    void cleanup()
    {
        AdapterInventory::install(nullptr);
        Prompts::install(nullptr);
        // Checked in cleanup, so every test function, not just one, must finish without a prompt.
        QCOMPARE(mPrompts.shown.size(), 0);
    }

    void adapterList()
    {
        const auto inside = mLab->enter(mPc);
        const auto adapters = CAdapterHelper().Adapters();
        const auto rows = CIpHelper().Interfaces();

        struct Expected {
            const char* name;
            qint32 type;
            const char* mac;
            const char* address;
            const char* mask;
        };
        // Listed in interface-index order, starting with the loopback and then the links in the
        // order they were made. The loopback reports an all-zero MAC, while the tun link reports
        // none.
        const Expected links[] = {
            {"lo", 24, "00:00:00:00:00:00", "127.0.0.1", "255.0.0.0"},
            {"lan2", 6, "02:0A:00:00:00:02", "10.20.0.2", "255.255.255.0"},
            {"lan0", 6, "02:00:00:00:00:10", "0.0.0.0", "0.0.0.0"},
            {"lan1", 6, "00:0C:29:AB:CD:EF", "192.168.77.1", "255.255.255.0"},
            {"tn0", 131, "", "10.99.0.1", "255.255.255.252"},
        };
        QCOMPARE(adapters->Count(), int(std::size(links)));
        int position = 0;
        for (const Expected& link : links) {
            // Pre-increment makes the first lookup position 1, matching Item's count from 1.
            const auto adapter = adapters->Item(++position);
            QCOMPARE(adapter->InterfaceIndex, qint32(if_nametoindex(link.name)));
            QCOMPARE(adapter->InterfaceType, link.type);
            QCOMPARE(adapter->AdapterAddress(), QString(link.mac));
            QCOMPARE(adapter->IPAddress, QString(link.address));
            QCOMPARE(adapter->Mask, QString(link.mask));
            // This thread's /sys still shows the machine's links: the names
            // alone must come through.
            const auto row = rows->Item(QString::number(adapter->InterfaceIndex));
            QVERIFY(row);
            QCOMPARE(row->InterfaceDescription, QString(link.name));
        }

        // Only lan2 and lan1 count, in index order, even though lan1 sorts first by name.
        QCOMPARE(Module1::LoadAdapters(), 2);
        QCOMPARE(Module1::gAdapters.at(0).Adapter->InterfaceIndex, qint32(if_nametoindex("lan2")));
        QCOMPARE(Module1::gAdapters.at(0).MACBytes, QByteArray::fromHex("020a00000002"));
        QCOMPARE(Module1::gAdapters.at(1).Adapter->InterfaceIndex, qint32(if_nametoindex("lan1")));
        QCOMPARE(Module1::gAdapters.at(1).MACBytes, QByteArray::fromHex("000c29abcdef"));
    }

    void linkFactsFromTheKernel()
    {
        const auto inside = mLab->enter(mPc);
        QTemporaryDir netClass;
        QVERIFY(netClass.isValid());
        const QDir dir(netClass.path());
        // Writes name/ifindex holding the index on one line, the layout the inventory reads from
        // its class folder.
        const auto describe = [&](const QString& name, int index) {
            QVERIFY(dir.mkpath(name));
            QFile file(dir.filePath(name + "/ifindex"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(index) + '\n');
        };
        describe("lan1", int(if_nametoindex("lan1")));
        QVERIFY(dir.mkpath("lan1/wireless"));
        describe("lan2", int(if_nametoindex("lan2")));
        QVERIFY(dir.mkpath("lan2/device"));
        // The driver link is relative and dangles inside the temporary folder; the description
        // below expects its last part as the driver name.
        QVERIFY(QFile::link("../../../bus/pci/drivers/e1000e", dir.filePath("lan2/device/driver")));
        // An entry of another namespace's link of the same name is no evidence.
        describe("lan0", 999);
        QVERIFY(dir.mkpath("lan0/phy80211"));

        LinuxAdapterInventory inventory(netClass.path());
        AdapterInventory::install(&inventory);
        const auto adapters = CAdapterHelper().Adapters();
        QCOMPARE(adapters->Item(QString::number(if_nametoindex("lan1")))->InterfaceType, 71);
        QCOMPARE(adapters->Item(QString::number(if_nametoindex("lan0")))->InterfaceType, 6);
        // With lan1 now type 71, LoadAdapters keeps only lan2, reported with its first address.
        QCOMPARE(Module1::LoadAdapters(), 1);
        QCOMPARE(Module1::gAdapters.at(0).Adapter->IPAddress, QString("10.20.0.2"));

        const auto rows = CIpHelper().Interfaces();
        QCOMPARE(rows->Item(QString::number(if_nametoindex("lan2")))->InterfaceDescription,
                 QString("lan2 (e1000e)"));
        QCOMPARE(rows->Item(QString::number(if_nametoindex("lan0")))->InterfaceDescription,
                 QString("lan0"));
    }

    void ctlAdapters_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");

        // Tab-separated columns: position in gAdapters, MAC, address, mask and description, one
        // adapter per line.
        QTest::newRow("two usable adapters")
            << false << 0
            << "0\t02:0A:00:00:00:02\t10.20.0.2\t255.255.255.0\tlan2\n"
               "1\t00:0C:29:AB:CD:EF\t192.168.77.1\t255.255.255.0\tlan1\n";
        // With no usable adapter the program exits with 1 and prints nothing.
        QTest::newRow("only the loopback") << true << 1 << "";
    }

    void ctlAdapters()
    {
        QFETCH(bool, bare);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QString out;
        QCOMPARE(mLab->run(bare ? mBare : mPc,
                           {qEnvironmentVariable("KV_BIN_DIR") + "/kv5300ctl", "adapters"}, &out),
                 exitCode);
        QCOMPARE(out, output);
    }

private:
    std::unique_ptr<LabNet> mLab;
    QString mPc;
    QString mBare;
    ScriptedPrompts mPrompts;
};

QTEST_GUILESS_MAIN(TstInventoryLab)
#include "tst_inventory_lab.moc"
