// The PC configuration routines against a real NetworkManager daemon in a
// test namespace (see NmLab).

#include "NmLab.h"

#include "app/Prompts.h"
#include "pcnet/NetworkManagerConfig.h"
#include "pcnet/PcNetConfig.h"

#include "UnreachableAdapterChecks.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QScopeGuard>

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace
{

// Builds an AdapterEntry from colon-separated MAC text: the colons are dropped and the hex
// decoded, so "02:4B:56:00:00:01" becomes the six bytes 02 4B 56 00 00 01. The second member is
// left null.
AdapterEntry entryFor(const char* mac)
{
    return AdapterEntry{QByteArray::fromHex(QByteArray(mac).replace(':', "")), nullptr};
}

// The entry for pc0, the adapter the lab's daemon manages; most tests act on it.
const AdapterEntry kPc = entryFor(NmLab::kManagedMac);

// True when the text parses as an address. It tells a real name server apart from other non-empty
// text the routines may return.
bool isAddress(const QString& text)
{
    return !QHostAddress(text).isNull();
}

} // namespace

// Most slots first set up pc0's profile through the helpers below, or remove every profile, so
// each starts from a setup it chose itself.
class TstNetworkManager : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that the lab is built in initTestCase, after the skip check. reset() in
    // cleanupTestCase stops its processes and removes its folder.
    std::unique_ptr<NmLab> mLab;
    // Installed as the program's prompt handler for the whole run. init() empties its shown list,
    // so each test sees only its own prompts.
    ScriptedPrompts mPrompts;

    // The four ipv4 fields of pc0's stored profile, one per line in nmcli's terse form. Comparing
    // readings taken before and after a call shows whether the profile was written.
    QString profileIpv4()
    {
        return mLab->profile(QStringLiteral("ipv4.method,ipv4.addresses,ipv4.gateway,ipv4.dns"));
    }
    // The same fields for the state pc0 has in force, as the daemon reports it.
    QString deviceIpv4() { return mLab->device(QStringLiteral("IP4.ADDRESS,IP4.GATEWAY,IP4.DNS")); }
    // pc0's IPv4 addresses read from the kernel inside the "pc" namespace, without asking the
    // daemon. This confirms that a change reached the interface itself.
    QString kernelAddresses()
    {
        QString out;
        mLab->runInPc({QStringLiteral("ip"), QStringLiteral("-4"), QStringLiteral("-o"),
                       QStringLiteral("addr"), QStringLiteral("show"), QStringLiteral("dev"),
                       QStringLiteral("pc0")},
                      &out);
        return out;
    }
    // The kernel's default route in the "pc" namespace. It shows whether a gateway set on a DHCP
    // adapter really routes through that address.
    QString defaultRoute()
    {
        QString out;
        mLab->runInPc({QStringLiteral("ip"), QStringLiteral("-4"), QStringLiteral("route"),
                       QStringLiteral("show"), QStringLiteral("default")},
                      &out);
        return out.trimmed();
    }
    bool staticProfile(bool withGatewayAndDns)
    {
        QStringList properties{QStringLiteral("ipv4.method"), QStringLiteral("manual"),
                               QStringLiteral("ipv4.addresses"), QStringLiteral("192.168.0.10/24")};
        if (withGatewayAndDns)
            properties << QStringLiteral("ipv4.gateway") << QStringLiteral("192.168.0.1")
                       << QStringLiteral("ipv4.dns") << QStringLiteral("192.168.0.2");
        return mLab->addProfile(properties);
    }
    bool dhcpProfile()
    {
        return mLab->addProfile({QStringLiteral("ipv4.method"), QStringLiteral("auto")});
    }
    // Checks every routine on an adapter the service cannot act on.
    void checkNothingReachable(const AdapterEntry& adapter)
    {
        checkEveryRoutineGivesUp(adapter);
        // A failed check inside the helper returns only from the helper, so the failure must be
        // tested here before going on.
        if (QTest::currentTestFailed())
            return;
        // Beyond the "not done" answers, the test also requires that no prompt was shown.
        QVERIFY(mPrompts.shown.isEmpty());
    }

private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<NmLab>();
        // A lab that did not come up fails the whole case with NmLab's reason, before any test
        // runs.
        if (!mLab->ready())
            QFAIL(qPrintable(mLab->why()));
        Prompts::install(&mPrompts);
        // Tests that install a backend of their own put this one back with install(nullptr).
        PcNetConfig::install(nullptr); // the program's own: NetworkManager
    }
    void cleanupTestCase()
    {
        Prompts::install(nullptr);
        mLab.reset();
    }
    void init() { mPrompts.shown.clear(); }

    void readsTheStateInForce()
    {
        QVERIFY(staticProfile(true));
        // The tests expect 0 on a static profile, 1 on a DHCP one and 2 for adapters the service
        // cannot act on.
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 0);
        QCOMPARE(ModVel::AdapterGetIP(kPc, 0), QStringLiteral("192.168.0.10"));
        QCOMPARE(ModVel::AdapterGetSubnet(kPc, 0), QStringLiteral("255.255.255.0"));
        // Index 1 asks for a second address. The profile has only one, so the result is empty.
        QCOMPARE(ModVel::AdapterGetIP(kPc, 1), QString());
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.1"));
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QStringLiteral("192.168.0.2"));
        // Called without the reason pointer; only the answer is checked.
        QVERIFY(ModVel::CanConfigurePC(kPc));
    }

    void readsAnAdapterWithoutGatewayOrNameServer()
    {
        QVERIFY(staticProfile(false));
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QString());
        // With no name server configured, the routine still returns text. The test only requires
        // that text to be non-empty and not an address, and prints it on failure.
        const QString dns = ModVel::AdapterGetDNS(kPc);
        QVERIFY2(!dns.isEmpty() && !isAddress(dns), qPrintable(dns));
    }

    // Each row names the routine, its one or two arguments and the expected result. Every empty
    // argument expects -1, and each malformed one expects its own code.
    void refusesBeforeChanging_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty mask") << "static"
                                    << "192.168.0.20"
                                    << "" << -1;
        QTest::newRow("empty address") << "static"
                                       << ""
                                       << "255.255.255.0" << -1;
        QTest::newRow("empty gateway") << "gateway"
                                       << ""
                                       << "" << -1;
        QTest::newRow("empty name server") << "dns"
                                           << ""
                                           << "" << -1;
        QTest::newRow("mask with a gap") << "static"
                                         << "192.168.0.20"
                                         << "255.0.255.0" << 66;
        QTest::newRow("mask of nothing") << "static"
                                         << "192.168.0.20"
                                         << "0.0.0.0" << 66;
        QTest::newRow("short address") << "static"
                                       << "192.168.0"
                                       << "255.255.255.0" << 70;
        QTest::newRow("gateway no address") << "gateway"
                                            << "Error!"
                                            << "" << 71;
        QTest::newRow("name server out of range") << "dns"
                                                  << "300.1.1.1"
                                                  << "" << 70;
    }
    void refusesBeforeChanging()
    {
        QFETCH(QString, routine);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, expected);
        // A full static profile is in place, so a partial write of any field would show in the
        // readings below.
        QVERIFY(staticProfile(true));
        const QString profileBefore = profileIpv4();
        const QString deviceBefore = deviceIpv4();
        int result = 0;
        if (routine == QLatin1String("static"))
            result = ModVel::AdapterSetStatic(kPc, first, second);
        else if (routine == QLatin1String("gateway"))
            result = ModVel::AdapterSetGateway(kPc, first);
        else
            result = ModVel::AdapterSetDNS(kPc, first);
        QCOMPARE(result, expected);
        // Both the stored profile and the state in force must be unchanged. This shows that the
        // check ran before anything was written.
        QCOMPARE(profileIpv4(), profileBefore);
        QCOMPARE(deviceIpv4(), deviceBefore);
    }

    void staticSetUpWritesAddressPrefixGatewayAndNameServer()
    {
        QVERIFY(dhcpProfile());
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "192.168.0.20", "255.255.255.0"), 0);
        QCOMPARE(ModVel::AdapterSetGateway(kPc, NmLab::kUnitAddress), 0);
        QCOMPARE(ModVel::AdapterSetDNS(kPc, NmLab::kUnitAddress), 0);
        // The fields come in the order asked, one per line: method, addresses, gateway, dns.
        QCOMPARE(profileIpv4(),
                 QStringLiteral("manual\n192.168.0.20/24\n192.168.0.99\n192.168.0.99"));
        QCOMPARE(deviceIpv4(), QStringLiteral("192.168.0.20/24\n192.168.0.99\n192.168.0.99"));
        QVERIFY2(kernelAddresses().contains(QLatin1String("inet 192.168.0.20/24")),
                 qPrintable(kernelAddresses()));
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 0);
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.99"));
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QStringLiteral("192.168.0.99"));
    }

    void switchingToDhcpReplacesTheStaticSettings()
    {
        QVERIFY(staticProfile(true));
        // Enabling DHCP must remove the static address, gateway and name server from the profile,
        // so reading those three fields gives nothing.
        QCOMPARE(ModVel::AdapterEnableDHCP(kPc), 0);
        QCOMPARE(mLab->profile(QStringLiteral("ipv4.method")), QStringLiteral("auto"));
        QCOMPARE(mLab->profile(QStringLiteral("ipv4.addresses,ipv4.gateway,ipv4.dns")), QString());
        QCOMPARE(ModVel::AdapterResetWINSAndDNS(kPc), 0);
        // Release and renew on a DHCP adapter return 0 and show no prompt.
        QCOMPARE(ModVel::AdapterReleaseLease(kPc), 0);
        QCOMPARE(ModVel::AdapterRenewLease(kPc), 0);
        QVERIFY(mPrompts.shown.isEmpty());
        // The lease server's settings are in force now.
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 1);
        QVERIFY2(ModVel::AdapterGetIP(kPc, 0).startsWith(QLatin1String("192.168.0.1")),
                 qPrintable(ModVel::AdapterGetIP(kPc, 0)));
        // The old static address must be gone from the kernel, not just from the profile.
        QVERIFY(!kernelAddresses().contains(QLatin1String("192.168.0.10/")));
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QString::fromLatin1(NmLab::kDhcpRouter));
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QString::fromLatin1(NmLab::kDhcpRouter));
    }

    void unitBecomesGatewayAndNameServerOfADhcpAdapter()
    {
        QVERIFY(dhcpProfile());
        // Before the change, the gateway is the router from the lease.
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QString::fromLatin1(NmLab::kDhcpRouter));
        QCOMPARE(ModVel::AdapterSetGateway(kPc, NmLab::kUnitAddress), 0);
        QCOMPARE(ModVel::AdapterSetDNS(kPc, NmLab::kUnitAddress), 0);
        // The adapter stays on DHCP (1) while gateway and name server point at the unit.
        // tst_nmipv4settings shows that a DHCP profile gets the gateway as a default route.
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 1);
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.99"));
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QStringLiteral("192.168.0.99"));
        // The trailing space makes the match cover the whole address, not a longer one that starts
        // with the same digits.
        QVERIFY2(defaultRoute().startsWith(QLatin1String("default via 192.168.0.99 ")),
                 qPrintable(defaultRoute()));
        // Handing the name servers back to DHCP.
        QCOMPARE(ModVel::AdapterResetWINSAndDNS(kPc), 0);
        // After the reset, the name server from the lease is in force again.
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QString::fromLatin1(NmLab::kDhcpRouter));
    }

    void leaseCallsOnAStaticAdapterAreRefused()
    {
        QVERIFY(staticProfile(true));
        // On a static adapter both lease calls return 100, and the state in force keeps the static
        // values.
        QCOMPARE(ModVel::AdapterReleaseLease(kPc), 100);
        QCOMPARE(ModVel::AdapterRenewLease(kPc), 100);
        QCOMPARE(deviceIpv4(), QStringLiteral("192.168.0.10/24\n192.168.0.1\n192.168.0.2"));
    }

    // The renewal re-activates the profile and waits for the lease; a lease
    // server that stays silent ends the wait at its limit.
    void renewalWithoutALeaseGivesUp()
    {
        QVERIFY(dhcpProfile());
        // A configuration with a 3 s wait is used for this test only. The scope guard thaws the
        // DHCP server and reinstalls the default configuration even when a check fails.
        NetworkManagerConfig impatient(3s);
        PcNetConfig::install(&impatient);
        mLab->freezeDhcpServer(true);
        const auto restore = qScopeGuard([this] {
            mLab->freezeDhcpServer(false);
            PcNetConfig::install(nullptr);
        });
        QElapsedTimer clock;
        clock.start();
        // With the server frozen no lease arrives, and the renewal returns 82.
        QCOMPARE(ModVel::AdapterRenewLease(kPc), 82);
        // The bound sits well above the 3 s limit. It shows the wait ended at the limit rather
        // than hanging.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    }

    void createsAProfileForAnAdapterWithoutOne()
    {
        mLab->removeProfiles();
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "192.168.0.30", "255.255.0.0"), 0);
        QCOMPARE(
            mLab->profile(QStringLiteral("connection.interface-name,ipv4.method,ipv4.addresses")),
            QStringLiteral("pc0\nmanual\n192.168.0.30/16"));
        QCOMPARE(mLab->device(QStringLiteral("IP4.ADDRESS")), QStringLiteral("192.168.0.30/16"));
    }

    void changeOfAnAdapterWithoutCableTakesEffectLater()
    {
        mLab->removeProfiles();
        mLab->setCarrier(false);
        // Plugs the cable back in even when a check fails, so later tests find pc0 with carrier.
        const auto plugBackIn = qScopeGuard([this] { mLab->setCarrier(true); });
        QVERIFY(mLab->waitUntil(
            [this] {
                return mLab->device(QStringLiteral("GENERAL.STATE"))
                    .startsWith(QLatin1String("20 ")); // unavailable
            },
            30s));
        // Without a cable the call returns 1, not 0. The profile is still saved with method
        // "auto", and the lease is expected only once the cable is back.
        QCOMPARE(ModVel::AdapterEnableDHCP(kPc), 1);
        QCOMPARE(mLab->profile(QStringLiteral("ipv4.method")), QStringLiteral("auto"));
        // Needed here to see the lease arrive; the guard's later call finds the cable already in.
        mLab->setCarrier(true);
        QVERIFY(mLab->waitUntil(
            [this] {
                return mLab->device(QStringLiteral("IP4.ADDRESS"))
                    .startsWith(QLatin1String("192.168.0.1"));
            },
            30s));
    }

    // A MAC that no interface in the lab has.
    void unknownAdapter() { checkNothingReachable(entryFor("02:4B:56:00:00:09")); }

    void adapterNotManagedByNetworkManager()
    {
        const AdapterEntry unmanaged = entryFor(NmLab::kUnmanagedMac);
        // pc1 exists but the daemon leaves it unmanaged. Both changes return 97, and the reason
        // must name the interface.
        QCOMPARE(ModVel::AdapterSetStatic(unmanaged, "192.168.0.20", "255.255.255.0"), 97);
        QCOMPARE(ModVel::AdapterEnableDHCP(unmanaged), 97);
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(unmanaged), 2);
        QString reason;
        QVERIFY(!ModVel::CanConfigurePC(unmanaged, &reason));
        QVERIFY2(reason.contains(QLatin1String("pc1")), qPrintable(reason));
    }

    void unprivilegedCallerIsDenied()
    {
        QVERIFY(staticProfile(true));
        const QString before = profileIpv4();
        QString out;
        const QString probe =
            QCoreApplication::applicationDirPath() + QStringLiteral("/netconfig_probe");
        // setpriv runs the probe as uid and gid 65534 with no groups, inside the "pc" namespace.
        // The MAC is passed as plain hex because the probe decodes it with fromHex.
        QCOMPARE(mLab->runInPc({QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                probe, QString::fromLatin1(NmLab::kManagedMac).remove(':'),
                                QStringLiteral("192.168.0.20"), QStringLiteral("255.255.255.0")},
                               &out),
                 0);
        QVERIFY2(out.contains(QLatin1String("can 0\n")), qPrintable(out));
        // The static call is expected to return 91 for this user, and the profile below must be
        // unchanged.
        QVERIFY2(out.contains(QLatin1String("static 91\n")), qPrintable(out));
        QCOMPARE(profileIpv4(), before);
    }

    void hungDaemonDoesNotHoldTheCaller()
    {
        QVERIFY(staticProfile(true));
        // The daemon is stopped without going away, so calls get no replies. Each routine must
        // give up on its own.
        mLab->freezeDaemon(true);
        QElapsedTimer clock;
        clock.start();
        const int dhcp = ModVel::AdapterGetDHCPEnabled(kPc);
        const int changed = ModVel::AdapterSetGateway(kPc, NmLab::kUnitAddress);
        const bool can = ModVel::CanConfigurePC(kPc);
        // The time is taken before thawing, so it covers only the three calls.
        const qint64 elapsed = clock.elapsed();
        // Thawing comes before the checks, so a failing check does not leave the daemon stopped
        // for later tests.
        mLab->freezeDaemon(false);
        QCOMPARE(dhcp, -1);
        QCOMPARE(changed, -1);
        QVERIFY(!can);
        QVERIFY2(elapsed < 60000, qPrintable(QString::number(elapsed)));
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.1"));
    }

    void ctlShowsAndChanges()
    {
        QVERIFY(staticProfile(true));
        // The control tool is expected to sit next to the test binary.
        const QString ctl = QCoreApplication::applicationDirPath() + QStringLiteral("/kv5300ctl");
        QString out;
        QCOMPARE(mLab->runInPc({ctl, QStringLiteral("pc"), QStringLiteral("show")}, &out), 0);
        // "show" prints one tab-separated key and value per line, in this fixed order.
        QCOMPARE(out,
                 QStringLiteral("dhcp\tno\naddress\t192.168.0.10\nmask\t255.255.255.0\n"
                                "gateway\t192.168.0.1\ndns\t192.168.0.2\nconfigurable\tyes\n"));
        QCOMPARE(mLab->runInPc({ctl, QStringLiteral("pc"), QStringLiteral("gateway"),
                                QString::fromLatin1(NmLab::kUnitAddress)},
                               &out),
                 0);
        QCOMPARE(out, QStringLiteral("0\n"));
        QCOMPARE(mLab->device(QStringLiteral("IP4.GATEWAY")), QStringLiteral("192.168.0.99"));
        // Release on a static adapter exits with status 1 and prints 100, the same code the
        // routine returns in leaseCallsOnAStaticAdapterAreRefused.
        QCOMPARE(mLab->runInPc({ctl, QStringLiteral("pc"), QStringLiteral("release")}, &out), 1);
        QCOMPARE(out, QStringLiteral("100\n"));
    }

    void absentService_data()
    {
        QTest::addColumn<bool>("busRuns");
        QTest::newRow("no bus") << false;
        QTest::newRow("bus without NetworkManager") << true;
    }
    void absentService()
    {
        QFETCH(bool, busRuns);
        // With no bus, the address points at a socket path in the lab folder where nothing
        // listens. Otherwise it is a fresh bus with no NetworkManager on it.
        const QString address =
            busRuns ? mLab->startEmptyBus()
                    : QStringLiteral("unix:path=%1/nobody-listens").arg(mLab->folder());
        QVERIFY(!address.isEmpty());
        // The routines find the system bus through this variable, so changing it cuts them off
        // from the lab's daemon.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        checkNothingReachable(kPc);
        // This still runs after a failure inside checkNothingReachable, since such a failure
        // returns only from the helper. Later tests then get the lab's bus back.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", mLab->busAddress().toUtf8());
    }
};

QTEST_GUILESS_MAIN(TstNetworkManager)
#include "tst_networkmanager.moc"
