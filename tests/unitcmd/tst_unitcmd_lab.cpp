// kv5300ctl's unit commands over real UDP, in namespaces of this test: the PC
// (192.168.77.1) runs kv5300ctl, the unit's host (192.168.77.2) runs
// kv5300-sim, both on one LAN of their own.

#include "LabNet.h"
#include "app/EventWait.h"
#include "sim/SimUnitConfig.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace
{

const QString kSerial = QStringLiteral("20070042");
// The PC adapter's MAC goes both on the PC's eth0 through attach and to the simulator as --pc-mac,
// so both ends of the check use one value.
const QString kPcMac = QStringLiteral("02:00:00:00:77:01");

// Full path of a built program: KV_BIN_DIR, a slash, then the name.
QString program(const QString& name)
{
    return qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + name;
}

// Outcome of one kv5300ctl run; the defaults, -1 and empty texts, are what ctl returns when the
// tool ran out of time.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TstUnitCmdLab : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function, so a skip here skips the whole test. Otherwise it
    // builds one LAN with the PC and the unit host attached, each with a fixed MAC and an address
    // in the same /24. The lab lasts for the whole test case; only the simulator is restarted per
    // test.
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        mLab = std::make_unique<LabNet>();
        const QString lan = mLab->addLan(QStringLiteral("lan"));
        mPc = mLab->addHost(QStringLiteral("pc"));
        mUnitHost = mLab->addHost(QStringLiteral("unit"));
        mLab->attach(mPc, lan, QStringLiteral("eth0"), kPcMac, {QStringLiteral("192.168.77.1/24")});
        mLab->attach(mUnitHost, lan, QStringLiteral("eth0"), QStringLiteral("02:00:00:00:77:02"),
                     {QStringLiteral("192.168.77.2/24")});
        // The unit broadcasts its answers; a route makes that work whichever
        // interface the simulator picks.
        mLab->ip({QStringLiteral("-n"), mUnitHost, QStringLiteral("route"), QStringLiteral("add"),
                  QStringLiteral("default"), QStringLiteral("dev"), QStringLiteral("eth0")});
        // The temporary directory holds the state file that secretsTravelOnlyInTheDatagrams has
        // the simulator write.
        QVERIFY(mStateDir.isValid());
    }

    // Each test function starts its own simulator with its own options, so it is stopped after
    // each one.
    void cleanup() { stopSim(); }
    // The simulator runs inside a lab namespace, so it is stopped before LabNet's destructor
    // deletes the namespaces.
    void cleanupTestCase()
    {
        stopSim();
        mLab.reset();
    }

    // With --split-save the simulator answers the save in two datagrams; the tool must wait for
    // the second and log the save as done.
    void saveCollectsTheProfileFromASecondDatagram()
    {
        startSim({QStringLiteral("--split-save")});
        const Run save = ctl({QStringLiteral("-v"), QStringLiteral("save"), kSerial});
        QCOMPARE(save.exitCode, 0);
        QVERIFY2(save.out.contains(QStringLiteral("log\t%1\tConfig saved").arg(kSerial)),
                 qPrintable(save.out));
    }

    void rebootWaitsForTheUnitToComeBack()
    {
        startSim({QStringLiteral("--down-time"), QStringLiteral("3")});
        // The 60 s limit leaves room for the unit's down time plus the tool's polling. The
        // simulator's own output then confirms it rebooted and came back.
        const Run reboot = ctl({QStringLiteral("-v"), QStringLiteral("reboot"), kSerial}, {}, 60s);
        QCOMPARE(reboot.exitCode, 0);
        QVERIFY2(reboot.out.contains(QStringLiteral("log\t%1\tRebooting").arg(kSerial)),
                 qPrintable(reboot.out));
        QVERIFY(reboot.out.contains(QStringLiteral("log\t%1\tReboot succeeded").arg(kSerial)));
        QVERIFY(mSimOutput.contains("rebooting"));
        QVERIFY(mSimOutput.contains("up again"));
    }

    // Runs set-pin, set-ppp and status with all Qt logging on. The state file holding digests of
    // both secrets proves the unit received them. Neither secret may appear in any output of the
    // tool or the simulator, nor in the state file itself.
    void secretsTravelOnlyInTheDatagrams()
    {
        const QString pin = QStringLiteral("PIN-4k9q");
        const QString password = QStringLiteral("pw-Zx8!m");
        const QString stateFile = mStateDir.filePath(QStringLiteral("unit.json"));
        startSim({QStringLiteral("--state-file"), stateFile});
        // As verbose as the tool and Qt can be.
        const QStringList verbose{QStringLiteral("QT_LOGGING_RULES=*=true")};
        // The secrets reach the tool only on standard input, each followed by a newline, never as
        // arguments.
        const Run setPin = ctl({QStringLiteral("-v"), QStringLiteral("set-pin"), kSerial},
                               pin + '\n', 30s, verbose);
        const Run setPpp =
            ctl({QStringLiteral("-v"), QStringLiteral("set-ppp"), kSerial, QStringLiteral("web")},
                password + '\n', 30s, verbose);
        const Run status =
            ctl({QStringLiteral("-v"), QStringLiteral("status"), kSerial}, {}, 30s, verbose);
        QCOMPARE(setPin.exitCode, 0);
        QCOMPARE(setPpp.exitCode, 0);
        QCOMPARE(status.exitCode, 0);
        QVERIFY2(setPin.out.contains(QStringLiteral("log\t%1\tPIN  set").arg(kSerial)),
                 qPrintable(setPin.out));
        QVERIFY(setPpp.out.contains(QStringLiteral("log\t%1\tPPP1username  set").arg(kSerial)));

        // The unit received both (its state file keeps only their digests) ...
        QFile state(stateFile);
        QVERIFY(state.open(QIODevice::ReadOnly));
        const QByteArray saved = state.readAll();
        QVERIFY(saved.contains(SimSecretDigest(pin).toLatin1()));
        QVERIFY(saved.contains(SimSecretDigest(password).toLatin1()));
        // ... and no output of either program shows them.
        const QString everything = setPin.out + setPin.err + setPpp.out + setPpp.err + status.out +
                                   status.err + QString::fromLocal8Bit(mSimOutput) +
                                   QString::fromLocal8Bit(saved);
        // The status log category showing up on stderr proves verbose logging really was on, so
        // the absence checks below mean something.
        QVERIFY(setPin.err.contains(QLatin1String("kv5300.statuslog"))); // verbose indeed
        QVERIFY2(!everything.contains(pin), "the PIN was printed");
        QVERIFY2(!everything.contains(password), "the password was printed");
    }

    // The APN holds a quote and a carriage return. The tool must refuse it with exit code 1 and
    // log the failure.
    void unsendableValueIsRefusedWithoutSending()
    {
        startSim({});
        const Run apn = ctl({QStringLiteral("-v"), QStringLiteral("set-apn"), kSerial,
                             QStringLiteral("web\"\rreboot")});
        QCOMPARE(apn.exitCode, 1);
        QVERIFY2(apn.err.contains(QLatin1String("the APN holds a character that cannot be sent")),
                 qPrintable(apn.err));
        QVERIFY(apn.out.contains(QStringLiteral("log\t%1\tAPN not set").arg(kSerial)));
        // Proof that the unit hears the tool, then that it heard nothing before.
        QCOMPARE(ctl({QStringLiteral("cmd"), kSerial, QStringLiteral("AT")}).exitCode, 0);
        // mSimOutput also gathers what the simulator printed during the AT exchange, so these
        // checks cover everything it heard in this test.
        QVERIFY(!mSimOutput.contains("modemcc"));
        QVERIFY(!mSimOutput.contains("reboot"));
    }

    // The options make the simulator report signal 83, a SIM that wants a PIN, and a DHCP server
    // answering after 0.2 s.
    void queriesPrintWhatTheUnitSays()
    {
        startSim({QStringLiteral("--signal"), QStringLiteral("83"), QStringLiteral("--sim"),
                  QStringLiteral("pin"), QStringLiteral("--dhcp-server"),
                  QStringLiteral("--dhcp-delay"), QStringLiteral("0.2")});
        const Run status = ctl({QStringLiteral("status"), kSerial});
        QCOMPARE(status.exitCode, 0);
        // Each queried item is one tab-separated line, and signal 83 is printed as -83 dBm.
        QCOMPARE(status.out, QStringLiteral("ppp\tIdle\nsignal\tSignal: -83 dBm\nsim\tSIM PIN\n"));

        const Run at = ctl({QStringLiteral("cmd"), kSerial, QStringLiteral("AT")});
        QCOMPARE(at.exitCode, 0);
        QCOMPARE(at.out, QStringLiteral("\nOK\n"));

        const Run dhcp = ctl({QStringLiteral("dhcp-present"), kSerial});
        QCOMPARE(dhcp.exitCode, 0);
        QCOMPARE(dhcp.out, QStringLiteral("yes\n"));
    }

    // Exit code 1 stands for a command the tool sent that failed: no unit answering within the 1 s
    // timeout, or the unit refusing an invalid address. Exit code 2 stands for usage the tool
    // refuses.
    void failuresAndBadUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no such unit")
            << QStringList{"cmd", "20070099", "AT", "--timeout", "1"} << 1;
        QTest::newRow("refused by the unit")
            << QStringList{"set-eth", kSerial, "999.1.1.1", "255.255.255.0"} << 1;
        QTest::newRow("serial 0 would reach every unit") << QStringList{"save", "0"} << 2;
        QTest::newRow("serial with letters") << QStringList{"reboot", "KV5300"} << 2;
        QTest::newRow("missing value") << QStringList{"set-apn", kSerial} << 2;
        QTest::newRow("gprs neither on nor off") << QStringList{"gprs", kSerial, "up"} << 2;
        QTest::newRow("PIN on the command line") << QStringList{"set-pin", kSerial, "1234"} << 2;
        QTest::newRow("no PIN on standard input") << QStringList{"set-pin", kSerial} << 2;
    }

    // A fresh simulator runs for each row, so the rows with kSerial meet a unit that answers.
    void failuresAndBadUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        startSim({});
        QCOMPARE(ctl(arguments).exitCode, exitCode);
    }

private:
    // Restarts the simulator in the unit's namespace with the extra options and waits up to 10 s
    // for it to print "listening on". On failure the message shows all it printed.
    void startSim(const QStringList& options)
    {
        // Clearing after the stop keeps a previous simulator's lines from satisfying this test's
        // checks.
        stopSim();
        mSimOutput.clear();
        mSim = std::make_unique<QProcess>();
        mSim->setProcessChannelMode(QProcess::MergedChannels);
        // Output is appended as it arrives through the event loop, which also turns during ctl's
        // waits.
        connect(mSim.get(), &QProcess::readyReadStandardOutput, this,
                [this] { mSimOutput += mSim->readAllStandardOutput(); });
        mSim->start(QStringLiteral("ip"),
                    QStringList{QStringLiteral("netns"), QStringLiteral("exec"), mUnitHost,
                                program(QStringLiteral("kv5300-sim")), QStringLiteral("--serial"),
                                kSerial,
                                // Only datagrams signed with the PC adapter's MAC count.
                                QStringLiteral("--pc-mac"), kPcMac} +
                        options);
        EventWait listening(10s);
        listening.wakeOn(mSim.get(), &QProcess::readyReadStandardOutput);
        // The process ending wakes the wait as well as new output does, so a simulator that dies
        // at start ends it early.
        listening.wakeOn(mSim.get(), &QProcess::finished);
        QVERIFY2(listening.until([this] { return mSimOutput.contains("listening on"); }),
                 mSimOutput.constData());
    }

    // Does nothing when no simulator runs. Otherwise it sends terminate, kills after 5 s, and
    // waits up to 2 s more either way before deleting the QProcess.
    void stopSim()
    {
        if (!mSim)
            return;
        mSim->terminate();
        if (!mSim->waitForFinished(5000))
            mSim->kill();
        mSim->waitForFinished(2000);
        mSim.reset();
    }

    // kv5300ctl in the PC's namespace, with `input` on its standard input;
    // the simulator's output keeps being read meanwhile.
    Run ctl(const QStringList& arguments, const QString& input = {},
            std::chrono::milliseconds timeout = 30s, const QStringList& environment = {})
    {
        // The environment is the test's own plus the NAME=VALUE entries, each split at its first
        // '='. QT_LOGGING_RULES=*=true gives name QT_LOGGING_RULES and value *=true.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("ip"),
                      QStringList{QStringLiteral("netns"), QStringLiteral("exec"), mPc,
                                  program(QStringLiteral("kv5300ctl"))} +
                          arguments);
        // The input is written and the channel closed at once, so the tool reads end of file right
        // after it; an empty input means immediate end of file.
        process.write(input.toLocal8Bit());
        process.closeWriteChannel();
        EventWait finished(timeout);
        finished.wakeOn(&process, &QProcess::finished);
        // On a time-out the tool is killed and a default Run is returned: exit code -1 and empty
        // texts.
        if (!finished.until([&] { return process.state() == QProcess::NotRunning; })) {
            process.kill();
            process.waitForFinished(2000);
            return {};
        }
        // A crash counts as -1. stdout and stderr stay apart because tests check each on its own.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Created in initTestCase; mPc and mUnitHost hold the namespace names of the two hosts.
    std::unique_ptr<LabNet> mLab;
    QString mPc;
    QString mUnitHost;
    QTemporaryDir mStateDir;
    std::unique_ptr<QProcess> mSim;
    // Merged stdout and stderr of the current simulator since its start; startSim clears it.
    QByteArray mSimOutput;
};

QTEST_GUILESS_MAIN(TstUnitCmdLab)
#include "tst_unitcmd_lab.moc"
