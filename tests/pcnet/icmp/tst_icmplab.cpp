/*
 * Runs PingHost, the kv5300ctl program and a packet capture against a lab of network namespaces
 * built once in initTestCase. The lab holds the PC, a unit whose kernel answers, an absent
 * address, and a host whose kernel echo is switched off so that kv_icmp_responder answers with
 * crafted replies. Each ping test first opens or closes the PC's ping group range to choose
 * between the datagram and the raw socket, then pings from inside the PC namespace. A case passes
 * on PingHost's result and on its elapsed time against the 600 ms time-out. The lab and the
 * responder are torn down in cleanupTestCase.
 */
#include "LabNet.h"

#include "app/StatusLog.h"
#include "pcnet/IcmpEcho.h"
#include "pcnet/PingHost.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

namespace
{

// Milliseconds given to PingHost: the responder's LATE reply at 900 ms comes after it, and the
// STRAYS FIRST reply at 250 ms comes before it.
constexpr int kTimeout = 600;
// Generous: only a hang, not a slow machine, should fail a test.
constexpr int kHangBound = kTimeout + 5000;

const QString kPcAddress = QStringLiteral("192.168.1.20");
const QString kUnitAddress = QStringLiteral("192.168.1.1");
const QString kResponderAddress = QStringLiteral("192.168.1.30");
const QString kResponderOtherAddress = QStringLiteral("192.168.1.40");
const QString kAbsentAddress = QStringLiteral("192.168.1.99");
// The capability advice the program must give when it cannot ping; the tests count how often it
// appears.
const QString kHint = QStringLiteral("setcap cap_net_raw+ep");

QString binary(const QString& name)
{
    // KV_BIN_DIR locates the built binaries; if it is unset, the path becomes "/" plus the name.
    return qEnvironmentVariable("KV_BIN_DIR") + '/' + name;
}

// Takes one capability out of this thread's effective set while it lives,
// so a test running as root can see the program without the right to ping.
class WithoutCapability
{
public:
    // Saves the thread's capability sets with capget, clears one effective bit in a copy and
    // applies the copy with capset. Each data struct holds 32 capabilities, so the index selects
    // the word and the remainder selects the bit; CAP_NET_RAW falls in word 0. If either call
    // fails, mDropped stays false.
    explicit WithoutCapability(int capability)
    {
        // Version 3 uses two data structs, which is why mSaved and the reduced copy each have two
        // elements.
        mHeader.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &mHeader, mSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
        reduced[capability / 32].effective &= ~(1U << (capability % 32));
        mDropped = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    // Restores only after a successful drop, putting back the full saved sets.
    ~WithoutCapability()
    {
        if (mDropped)
            syscall(SYS_capset, &mHeader, mSaved);
    }
    WithoutCapability(const WithoutCapability&) = delete;
    WithoutCapability& operator=(const WithoutCapability&) = delete;

    bool dropped() const { return mDropped; }

private:
    __user_cap_header_struct mHeader{};
    __user_cap_data_struct mSaved[2]{};
    bool mDropped = false;
};

} // namespace

// The Linux echo on a LAN of namespaces: the PC (192.168.1.20), a unit whose
// kernel answers (192.168.1.1), a host that does not exist (192.168.1.99) and
// a host whose kernel stays silent while a responder of ours sends crafted
// replies (192.168.1.30, and 192.168.1.40 as the "other" source). Every case
// runs on the raw socket (ping groups closed, root) and on the unprivileged
// datagram socket (ping groups open).
class TstIcmpLab : public QObject
{
    Q_OBJECT

private:
    void allowPingGroups(bool open)
    {
        // "1 0" is an empty range because its start is above its end, so no group may open a
        // datagram ICMP socket; "0 2147483647" admits every group.
        const QString range = open ? QStringLiteral("0 2147483647") : QStringLiteral("1 0");
        QCOMPARE(mLab->run(mPc, {"sysctl", "-qw", "net.ipv4.ping_group_range=" + range}), 0);
    }
    static void addSocketColumn() { QTest::addColumn<bool>("datagram"); }
    static const char* socketName(bool datagram) { return datagram ? "datagram" : "raw"; }

private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<LabNet>();
        const QString lan = mLab->addLan("lan");
        mPc = mLab->addHost("pc");
        mLab->attach(mPc, lan, "eth0", {}, {kPcAddress + "/24"});
        const QString unit = mLab->addHost("unit");
        mLab->attach(unit, lan, "eth0", {}, {kUnitAddress + "/24"});
        const QString responderHost = mLab->addHost("fake");
        mLab->attach(responderHost, lan, "eth0", {},
                     {kResponderAddress + "/24", kResponderOtherAddress + "/24"});
        // Without this, the responder host's kernel would send its own correct replies next to the
        // crafted ones and mask them.
        QCOMPARE(mLab->run(responderHost, {"sysctl", "-qw", "net.ipv4.icmp_echo_ignore_all=1"}), 0);

        mResponder = std::make_unique<QProcess>();
        // Errors go straight to the test output, which keeps standard output free for the ready
        // line.
        mResponder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mResponder->start("ip", {"netns", "exec", responderHost, binary("kv_icmp_responder"),
                                 kResponderOtherAddress});
        // Waiting for "ready" ensures the responder's sockets are open and filtered before any
        // request reaches it.
        QVERIFY2(mResponder->waitForReadyRead(10000), "the responder did not start");
        QCOMPARE(mResponder->readLine().trimmed(), QByteArray("ready"));
    }

    void cleanupTestCase()
    {
        if (mResponder) {
            mResponder->kill();
            mResponder->waitForFinished(5000);
        }
        mResponder.reset();
        mLab.reset();
    }

    void replies_data()
    {
        addSocketColumn();
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("waitsWholeTimeout");

        struct Case {
            const char* name;
            QString host;
            const char* payload;
            bool answered;
            bool waitsWholeTimeout;
        };
        // answered says whether PingHost must return true. waitsWholeTimeout marks cases where no
        // acceptable reply ever arrives, so the call must last at least kTimeout. For the other
        // cases only the hang bound is checked. STRAYS FIRST must skip three foreign replies and
        // accept the real one at 250 ms.
        const Case cases[] = {
            {"kernel reply", kUnitAddress, "LIVELINESS CHECK", true, false},
            {"own address", kPcAddress, "ADDRESS CHECK", true, false},
            {"crafted right reply", kResponderAddress, "LIVELINESS CHECK", true, false},
            {"altered data", kResponderAddress, "ALTERED CHECK", false, false},
            {"truncated data", kResponderAddress, "TRUNCATED CHECK", false, false},
            {"reply from another address", kResponderAddress, "OTHER SOURCE", false, true},
            {"wrong sequence", kResponderAddress, "WRONG SEQUENCE", false, true},
            {"wrong identifier", kResponderAddress, "WRONG IDENTIFIER", false, true},
            {"late reply", kResponderAddress, "LATE", false, true},
            {"strays before the reply", kResponderAddress, "STRAYS FIRST", true, false},
            {"absent host", kAbsentAddress, "ADDRESS CHECK", false, true},
        };
        // Every case is added once per socket kind, 22 rows in all.
        for (const bool datagram : {false, true}) {
            for (const Case& c : cases) {
                QTest::addRow("%s, %s", socketName(datagram), c.name)
                    << datagram << c.host << QString::fromLatin1(c.payload) << c.answered
                    << c.waitsWholeTimeout;
            }
        }
    }
    void replies()
    {
        QFETCH(bool, datagram);
        QFETCH(QString, host);
        QFETCH(QString, payload);
        QFETCH(bool, answered);
        QFETCH(bool, waitsWholeTimeout);

        allowPingGroups(datagram);
        // Held while PingHost runs, so the request leaves from the PC's namespace.
        auto inside = mLab->enter(mPc);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(ModVel::PingHost(host, payload, kTimeout), answered);
        const qint64 elapsed = timer.elapsed();
        // Only the cases with no acceptable reply assert the lower bound; every case must return
        // before kHangBound.
        if (waitsWholeTimeout)
            QVERIFY2(elapsed >= kTimeout, qPrintable(QString("returned after %1 ms").arg(elapsed)));
        QVERIFY2(elapsed < kHangBound, qPrintable(QString("returned after %1 ms").arg(elapsed)));
    }

    void captureShowsTtlAndPayload_data()
    {
        addSocketColumn();
        for (const bool datagram : {false, true})
            QTest::newRow(socketName(datagram)) << datagram;
    }
    void captureShowsTtlAndPayload()
    {
        QFETCH(bool, datagram);
        allowPingGroups(datagram);

        QProcess tshark;
        // tshark writes its status to standard error, so that channel is read until capture
        // starts; the fields arrive on standard output.
        tshark.setReadChannel(QProcess::StandardError);
        // -c 1 stops after one echo request, -a duration:30 ends the run if none comes, and the
        // output is the IP TTL and the hex data, separated by a tab.
        tshark.start("ip", {"netns", "exec",
                            mPc,     "tshark",
                            "-i",    "eth0",
                            "-l",    "-n",
                            "-c",    "1",
                            "-a",    "duration:30",
                            "-f",    "icmp[icmptype] == icmp-echo",
                            "-T",    "fields",
                            "-e",    "ip.ttl",
                            "-e",    "data.data"});
        // Logged once dumpcap listens; "Capturing on" comes too early.
        QString said;
        while (!said.contains("Capture started")) {
            QVERIFY2(tshark.waitForReadyRead(30000), qPrintable("tshark did not start: " + said));
            said += QString::fromLocal8Bit(tshark.readAllStandardError());
        }
        {
            auto inside = mLab->enter(mPc);
            QVERIFY(ModVel::PingHost(kUnitAddress, "LIVELINESS CHECK", kTimeout));
        }
        QVERIFY(tshark.waitForFinished(30000));
        const QString captured = QString::fromLatin1(tshark.readAllStandardOutput()).trimmed();
        // Either socket must send with a TTL of 128 and carry the payload unchanged.
        QCOMPARE(captured.split('\t'),
                 QStringList({"128", QString::fromLatin1(QByteArray("LIVELINESS CHECK").toHex())}));
    }

    // The program as an ordinary user: it pings through the datagram socket
    // where the ping groups admit it, and without any right it says once how
    // to grant one and answers no.
    void unprivilegedProgram_data()
    {
        QTest::addColumn<bool>("groupsOpen");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("hints");

        QTest::newRow("ping, groups open")
            << true << QStringList{"-v", "ping", kUnitAddress} << 0 << "yes" << 0;
        QTest::newRow("ping, silent host")
            << true << QStringList{"ping", kAbsentAddress} << 1 << "no" << 0;
        QTest::newRow("ping, no right")
            << false << QStringList{"-v", "ping", kUnitAddress} << 1 << "no" << 1;
    }
    void unprivilegedProgram()
    {
        QFETCH(bool, groupsOpen);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, lastLine);
        QFETCH(int, hints);

        allowPingGroups(groupsOpen);
        QProcess program;
        // setpriv runs the program as uid and gid 65534 with no supplementary groups and without
        // root's capabilities, so only the ping group range can admit it.
        program.start("ip", QStringList{"netns", "exec", mPc, "setpriv", "--reuid=65534",
                                        "--regid=65534", "--clear-groups", binary("kv5300ctl")} +
                                args);
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitCode(), exitCode);
        // The last line of standard output is the answer, yes or no.
        QCOMPARE(out.trimmed().split('\n').last(), lastLine);
        // Once on the diagnostic output, once as a status log line (-v prints those).
        QCOMPARE(err.count(kHint), hints);
        // The regex looks for lines that start with "log" and two tabs, and the hint must appear
        // in exactly as many of them as on standard error.
        QCOMPARE(out.count(QRegularExpression("^log\t\t.*" + QRegularExpression::escape(kHint),
                                              QRegularExpression::MultilineOption)),
                 hints);
    }

    void noRightIsToldOnce()
    {
        allowPingGroups(false);
        StatusLog log;
        auto inside = mLab->enter(mPc);
        // The test may run as root, which would otherwise keep CAP_NET_RAW. With ping groups
        // closed, dropping it leaves no way to open either socket.
        WithoutCapability withoutRaw(CAP_NET_RAW);
        QVERIFY(withoutRaw.dropped());

        // The first warning carrying the hint is expected, and failOnWarning turns any second one
        // into a failure, which is how "told once" is checked.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(kHint)));
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(kHint)));
        QVERIFY(!ModVel::PingHost(kUnitAddress, "LIVELINESS CHECK", kTimeout));
        // After the first refusal, IcmpEcho records that pinging is not permitted, and the second
        // call must neither warn nor log again.
        QVERIFY(!IcmpEcho::current().permitted());
        QVERIFY(!ModVel::PingHost(kUnitAddress, "LIVELINESS CHECK", kTimeout));
        // Exactly one row, with an empty serial, carries the hint.
        QCOMPARE(log.lvLog()->rowCount(), 1);
        QCOMPARE(log.lvLog()->text(0, 0), QString());
        QVERIFY(log.lvLog()->text(0, 2).contains(kHint));
    }

private:
    std::unique_ptr<LabNet> mLab;
    std::unique_ptr<QProcess> mResponder;
    QString mPc;
};

QTEST_GUILESS_MAIN(TstIcmpLab)
#include "tst_icmplab.moc"
