/*
 * Tests the adapter inventory layer against a simulated inventory and scripted prompts, both
 * installed for each test function. It covers MAC formatting in CAdapter and FormatMAC, the
 * filtering that Module1::LoadAdapters does into the global gAdapters list, the fresh copies that
 * CAdapterHelper and CIpHelper hand out on every call, and the prompts shown when the inventory is
 * unsupported. A last test starts the control program as a separate process with a private
 * settings folder and checks what it prints.
 */
#include "app/Prompts.h"
#include "pcnet/CAdapterHelper.h"
#include "pcnet/CIpHelper.h"
#include "pcnet/FormatMAC.h"
#include "pcnet/LinuxAdapterInventory.h"
#include "pcnet/LoadAdapters.h"
#include "pcnet/SimulatedAdapterInventory.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// One row for SimulatedAdapterInventory::addAdapter; type and index go in as given, and mac may be
// empty.
struct SimAdapter {
    QString address;
    QString mask;
    qint32 type;
    qint32 index;
    QByteArray mac;
};

QByteArray mac(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Takes every free file descriptor away while it lives, so the system cannot
// be asked about its links (the nearest thing to a system without the
// adapter service).
class NoFreeDescriptors
{
public:
    // Opening and closing a file finds the lowest free descriptor, and lowering the soft limit to
    // that number leaves no free descriptor below the limit. active stays false if nothing could
    // be opened or the limit could not be set.
    NoFreeDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &mSaved);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowestFree);
        rlimit tight = mSaved;
        tight.rlim_cur = rlim_t(lowestFree);
        mActive = lowestFree >= 0 && setrlimit(RLIMIT_NOFILE, &tight) == 0;
    }
    // Puts back the soft and hard limits read at construction, so later tests can open files
    // again.
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &mSaved); }
    bool active() const { return mActive; }

private:
    rlimit mSaved{};
    bool mActive = false;
};

} // namespace

// Lets QList<SimAdapter> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<SimAdapter>)

class TstInventory : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mPrompts = std::make_unique<ScriptedPrompts>();
        Prompts::install(mPrompts.get());
        mSimulated = std::make_unique<SimulatedAdapterInventory>();
        AdapterInventory::install(mSimulated.get());
    }

    void cleanup()
    {
        AdapterInventory::install(nullptr);
        Prompts::install(nullptr);
        // gAdapters is global and would otherwise carry the last load's entries into the next test
        // function.
        Module1::gAdapters.clear();
    }

    void macText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("six bytes")
            << mac("000C29ABCDEF") << 6 << mac("000C29ABCDEF") << "00:0C:29:AB:CD:EF";
        // A byte below 16 is still written with two hex digits.
        QTest::newRow("10 gets a leading zero") << mac("0A") << 1 << mac("0A") << "0A";
        // Eight bytes given with length 6: only the first six are stored and printed.
        QTest::newRow("length cuts the field")
            << mac("02000000000a0000") << 6 << mac("02000000000a") << "02:00:00:00:00:0A";
        // A zero or negative length stores nothing and yields empty text, whatever bytes were
        // given.
        QTest::newRow("length 0") << mac("000C29ABCDEF") << 0 << QByteArray() << "";
        QTest::newRow("negative length") << mac("000C29ABCDEF") << -1 << QByteArray() << "";
    }

    void macText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);

        CAdapter adapter;
        adapter.SetPhysAddr(length, bytes);
        QCOMPARE(adapter.AdapterAddressByte(), stored);
        QCOMPARE(adapter.AdapterAddress(), text);
        QCOMPARE(adapter.AddressLength(), int(stored.size()));
        // FormatMAC on the stored bytes must agree with the adapter's own text.
        QCOMPARE(ModVel::FormatMAC(stored), text);
    }

    void loadAdapters_data()
    {
        QTest::addColumn<QList<SimAdapter>>("adapters");
        QTest::addColumn<QList<int>>("kept"); // interface indexes, in order

        // Of seven adapters only indexes 9 and 5 are kept: type 6 with an address other than
        // 0.0.0.0. Addressed adapters of other types are dropped, as is the unaddressed type 6 at
        // index 2. The kept pair stays in list order, 9 before 5, not sorted by index.
        QTest::newRow("Ethernet with an address, in list order")
            << QList<SimAdapter>{{"10.0.0.9", "255.0.0.0", 6, 9, mac("02000000000a")},
                                 {"0.0.0.0", "0.0.0.0", 6, 2, mac("020000000002")},
                                 {"192.168.1.3", "255.255.255.0", 71, 3, mac("020000000003")},
                                 {"127.0.0.1", "255.0.0.0", 24, 1, QByteArray()},
                                 {"10.64.1.7", "255.255.255.255", 23, 4, QByteArray()},
                                 {"192.168.5.5", "255.255.255.0", 6, 5, mac("000C29ABCDEF")},
                                 {"10.99.0.1", "255.255.255.252", 131, 8, QByteArray()}}
            << QList<int>{9, 5};
        // Empty or unparsable address text keeps nothing, even on type 6.
        QTest::newRow("a text that is no address")
            << QList<SimAdapter>{{"", "", 6, 2, mac("020000000002")},
                                 {"not an address", "", 6, 3, mac("020000000003")}}
            << QList<int>{};
        QTest::newRow("no adapters at all") << QList<SimAdapter>{} << QList<int>{};
    }

    void loadAdapters()
    {
        QFETCH(QList<SimAdapter>, adapters);
        QFETCH(QList<int>, kept);
        for (const SimAdapter& a : adapters)
            mSimulated->addAdapter(a.address, a.mask, a.type, a.index, a.mac, "adapter");

        // A second load starts afresh rather than adding to the first.
        Module1::LoadAdapters();
        // The count returned by the second load must also equal gAdapters' size.
        QCOMPARE(Module1::LoadAdapters(), int(kept.size()));
        QCOMPARE(Module1::gAdapters.size(), kept.size());
        for (int i = 0; i < kept.size(); ++i) {
            const AdapterEntry& entry = Module1::gAdapters.at(i);
            // Each kept entry is matched back to its input row by interface index, so its address,
            // mask and MAC can be compared.
            const auto given =
                std::find_if(adapters.cbegin(), adapters.cend(),
                             [&](const SimAdapter& a) { return a.index == kept[i]; });
            QCOMPARE(entry.Adapter->InterfaceIndex, kept[i]);
            QCOMPARE(entry.Adapter->IPAddress, given->address);
            QCOMPARE(entry.Adapter->Mask, given->mask);
            QCOMPARE(entry.MACBytes, given->mac);
            QCOMPARE(entry.Adapter->AdapterAddressByte(), given->mac);
        }
        // With a supported inventory, loading raises no prompt.
        QCOMPARE(mPrompts->shown.size(), 0);
    }

    void everyReadIsFresh()
    {
        mSimulated->addAdapter("10.0.0.7", "255.255.255.0", 6, 7, mac("000C29ABCDEF"),
                               "eth0 (virtio_net)");
        mSimulated->addAdapter("0.0.0.0", "0.0.0.0", 6, 12, mac("020000000012"), "eth1");

        CAdapterHelper adapters;
        const auto first = adapters.Adapters();
        const auto second = adapters.Adapters();
        // Two calls return distinct collections holding distinct items with equal values; the edit
        // below shows that changing one copy does not reach the inventory.
        QVERIFY(first != second);
        QCOMPARE(first->Count(), 2);
        QCOMPARE(second->Count(), 2);
        for (const QString key : {"7", "12"}) {
            QVERIFY(first->Item(key) && second->Item(key));
            QVERIFY(first->Item(key) != second->Item(key));
            QCOMPARE(first->Item(key)->IPAddress, second->Item(key)->IPAddress);
            QCOMPARE(first->Item(key)->AdapterAddress(), second->Item(key)->AdapterAddress());
        }
        first->Item("7")->IPAddress = "10.0.0.8";
        QCOMPARE(adapters.Adapters()->Item("7")->IPAddress, QString("10.0.0.7"));

        CIpHelper table;
        const auto rows = table.Interfaces();
        QVERIFY(rows != table.Interfaces());
        QCOMPARE(rows->Count(), 2);
        QCOMPARE(rows->Item("7")->InterfaceDescription, QString("eth0 (virtio_net)"));
        // Item takes either the index as text or a position counted from 1: position 2 is the
        // second adapter added, the one with index 12.
        QCOMPARE(rows->Item(2)->InterfaceIndex, 12);
        // An index absent from the inventory yields a null item.
        QVERIFY(!rows->Item("8"));
    }

    void notSupported_data()
    {
        QTest::addColumn<bool>("onLinux");
        QTest::newRow("simulated") << false;
        QTest::newRow("Linux, no descriptor left") << true;
    }

    // With the inventory unsupported, LoadAdapters and CIpHelper::Interfaces each show one prompt,
    // two in all, and both return nothing, though rows is still a non-null empty collection. The
    // Linux row drops the simulation and starves the process of descriptors, so the real inventory
    // cannot ask the system.
    void notSupported()
    {
        QFETCH(bool, onLinux);
        mSimulated->addAdapter("10.0.0.7", "255.255.255.0", 6, 7, mac("000C29ABCDEF"), "eth0");
        mSimulated->setSupported(false);
        if (onLinux) {
            // With nothing installed, the current inventory falls back to the Linux one, which the
            // cast checks.
            AdapterInventory::install(nullptr);
            QVERIFY(dynamic_cast<LinuxAdapterInventory*>(&AdapterInventory::current()));
        }
        int count = -1;
        std::shared_ptr<CInterfaces> rows;
        {
            NoFreeDescriptors exhausted;
            if (onLinux)
                QVERIFY(exhausted.active());
            count = Module1::LoadAdapters();
            rows = CIpHelper().Interfaces();
        }
        QCOMPARE(count, 0);
        QVERIFY(Module1::gAdapters.isEmpty());
        QVERIFY(rows);
        QCOMPARE(rows->Count(), 0);
        QCOMPARE(mPrompts->shown.size(), 2);
        for (const Prompt& prompt : std::as_const(mPrompts->shown)) {
            QCOMPARE(prompt.text, QString("IP Helper is not supported by this system."));
            QCOMPARE(prompt.buttons, PromptButtons::Ok);
            QCOMPARE(prompt.icon, PromptIcon::None);
            QVERIFY(prompt.title.isEmpty());
        }
    }

    void ctlSettingsPrintsWhatIsInEffect()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // QSettings in this process and XDG_CONFIG_HOME in the child both point at the temporary
        // folder. The child therefore reads the value written here and no real user settings are
        // touched. PingTimeout is never written, yet it is expected to print as 1000.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "KV5300 Setup Wizard")
            .setValue("Settings/RebootTime", "45");

        QProcess ctl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        ctl.setProcessEnvironment(environment);
        // The program's folder comes from the KV_BIN_DIR environment variable.
        ctl.start(qEnvironmentVariable("KV_BIN_DIR") + "/kv5300ctl", {"settings"});
        QVERIFY(ctl.waitForFinished(30000));
        QCOMPARE(ctl.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(ctl.readAllStandardOutput()),
                 QString("RebootTime=45\nPingTimeout=1000\n"));
    }

private:
    std::unique_ptr<ScriptedPrompts> mPrompts;
    std::unique_ptr<SimulatedAdapterInventory> mSimulated;
};

QTEST_GUILESS_MAIN(TstInventory)
#include "tst_inventory.moc"
