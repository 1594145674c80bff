#include "LabNet.h"

#include "app/Settings.h"
#include "scan/FindFreeIP.h"

#include <QProcess>
#include <QTest>

#include <memory>

// The search on a LAN of namespaces where the gateway 192.168.1.1 and the
// PC 192.168.1.20 answer: 192.168.1.2 is the first address nobody holds.
class TstFreeIPLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<LabNet>();
        const QString lan = mLab->addLan("lan");
        mPc = mLab->addHost("pc");
        mLab->attach(mPc, lan, "eth0", {}, {"192.168.1.20/24"});
        const QString gateway = mLab->addHost("gw");
        mLab->attach(gateway, lan, "eth0", {}, {"192.168.1.1/24"});
    }
    void cleanupTestCase() { mLab.reset(); }

    void findsTheFirstSilentAddress()
    {
        Module1::PingTimeout = 300;
        auto inside = mLab->enter(mPc);
        const quint32 found = ModVel::FindFreeIP("192.168.1.20", "255.255.255.0");
        // Put back before QCOMPARE, which returns on failure and would otherwise leave the 300 ms
        // timeout in place.
        Module1::PingTimeout = Module1::kDefaultPingTimeout;
        QCOMPARE(found, 0xC0A80102U);
    }

    void commandPrintsIt()
    {
        QProcess program;
        // ip netns exec runs kv5300ctl inside the PC's namespace, and the address is read from its
        // standard output.
        program.start("ip",
                      {"netns", "exec", mPc, qEnvironmentVariable("KV_BIN_DIR") + "/kv5300ctl",
                       "free-ip", "192.168.1.20", "255.255.255.0"});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("192.168.1.2"));
    }

private:
    std::unique_ptr<LabNet> mLab;
    QString mPc;
};

QTEST_GUILESS_MAIN(TstFreeIPLab)
#include "tst_freeiplab.moc"
