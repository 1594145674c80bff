// The PC adapter routines over the simulated configuration service: result
// codes, the MAC key, the name-server reset and what reaches the service.

#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "pcnet/PcNetConfig.h"
#include "pcnet/SimulatedPcNetConfig.h"

#include "UnreachableAdapterChecks.h"

#include <QTest>

using Routine = SimulatedPcNetConfig::Routine;

namespace
{

// These bytes match the simulated adapter that init adds as "00:0c:29:ab:cd:ef", so routines given
// kPc find it. kOther's bytes match no adapter the service lists.
const AdapterEntry kPc{QByteArray::fromHex("000c29abcdef"), nullptr};
const AdapterEntry kOther{QByteArray::fromHex("000c29000001"), nullptr};

} // namespace

class TstPcNetConfig : public QObject
{
    Q_OBJECT

private:
    // A fresh instance is assigned in each init, so adapters, scripted results and recorded
    // changes never carry over from one test function to the next.
    SimulatedPcNetConfig mService;
    ScriptedPrompts mPrompts;

    // Lists the text of each prompt shown, in order. After any prompt without the exclamation icon
    // it adds "(not a warning)", so comparing with a list of bare texts also checks that every
    // message was a warning.
    QStringList messages() const
    {
        QStringList texts;
        for (const Prompt& prompt : mPrompts.shown) {
            texts << prompt.text;
            if (prompt.icon != PromptIcon::Exclamation)
                texts << QStringLiteral("(not a warning)");
        }
        return texts;
    }

private slots:
    void init()
    {
        mService = SimulatedPcNetConfig();
        // The service reports the MAC in lower case.
        SimulatedPcNetConfig::Adapter adapter;
        adapter.mac = QStringLiteral("00:0c:29:ab:cd:ef");
        adapter.addresses = {QStringLiteral("192.168.0.10")};
        adapter.masks = {QStringLiteral("255.255.255.0")};
        adapter.gateways = {QStringLiteral("192.168.0.1")};
        adapter.nameServers = {QStringLiteral("192.168.0.2"), QStringLiteral("192.168.0.3")};
        mService.adapters << adapter;
        // The routines under test reach the service and the prompts only through these installs,
        // and cleanup installs null again.
        PcNetConfig::install(&mService);
        mPrompts = ScriptedPrompts();
        Prompts::install(&mPrompts);
    }
    void cleanup()
    {
        // Cleared after each test so no routine keeps reaching this test's service or prompts.
        // ResetProgramEnd undoes the EndProgram call of nothingIsSentOnceTheProgramEnds.
        PcNetConfig::install(nullptr);
        Prompts::install(nullptr);
        ResetProgramEnd();
    }

    void lowerCaseMacMatches()
    {
        // The adapter starts with DHCP off, one address, one mask, one gateway and two name
        // servers. The DNS reading gives only the first of these, 192.168.0.2.
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 0);
        QCOMPARE(ModVel::AdapterGetIP(kPc, 0), QStringLiteral("192.168.0.10"));
        QCOMPARE(ModVel::AdapterGetSubnet(kPc, 0), QStringLiteral("255.255.255.0"));
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.1"));
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QStringLiteral("192.168.0.2"));
        // A successful set returns 0, is recorded as exactly one change and shows in the next
        // reading.
        QCOMPARE(ModVel::AdapterSetGateway(kPc, QStringLiteral("192.168.0.99")), 0);
        QCOMPARE(mService.changes.size(), 1);
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QStringLiteral("192.168.0.99"));
        QVERIFY(ModVel::CanConfigurePC(kPc));
    }

    void readingsWithoutAValue()
    {
        // Index 1 is past the adapter's single address and -1 is below it; both read as an empty
        // string.
        QCOMPARE(ModVel::AdapterGetIP(kPc, 1), QString());
        QCOMPARE(ModVel::AdapterGetIP(kPc, -1), QString());
        mService.adapters[0].gateways.clear();
        mService.adapters[0].nameServers.clear();
        QCOMPARE(ModVel::AdapterGetGateway(kPc), QString());
        // With no name servers the reading gives kNoDNSServer, while no gateway reads as empty.
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QString::fromLatin1(ModVel::kNoDNSServer));
        // A reading that fails on the way.
        mService.script(Routine::DHCPEnabled, 65);
        mService.script(Routine::NameServers, 65);
        // With the service scripted to fail both readings, the DHCP reading returns -1 and the DNS
        // reading falls back to kNoDNSServer.
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), -1);
        QCOMPARE(ModVel::AdapterGetDNS(kPc), QString::fromLatin1(ModVel::kNoDNSServer));
    }

    // Each row gives the results scripted for the WINS reset and the name-server reset, the value
    // the routine must return and the warnings it must show. A WINS failure is only shown, never
    // returned: 65 then 0 returns 0. A restart result of 1 from either reset is returned when the
    // other gives 0 or 1. A name-server failure is returned as it is, so 65 then 91 returns 91
    // with both warnings.
    void resetWINSAndDNS_data()
    {
        QTest::addColumn<int>("wins");
        QTest::addColumn<int>("dns");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("shown");
        const QString winsError = QStringLiteral("Error re-setting WINS servers!");
        const QString dnsError = QStringLiteral("Error re-setting DNS servers!");
        QTest::newRow("both done") << 0 << 0 << 0 << QStringList();
        QTest::newRow("WINS fails, name servers done") << 65 << 0 << 0 << QStringList{winsError};
        QTest::newRow("both need a restart") << 1 << 1 << 1 << QStringList();
        QTest::newRow("WINS needs a restart") << 1 << 0 << 1 << QStringList();
        QTest::newRow("name servers need a restart") << 0 << 1 << 1 << QStringList();
        QTest::newRow("name servers fail") << 0 << 70 << 70 << QStringList{dnsError};
        QTest::newRow("both fail") << 65 << 91 << 91 << QStringList{winsError, dnsError};
    }
    void resetWINSAndDNS()
    {
        QFETCH(int, wins);
        QFETCH(int, dns);
        QFETCH(int, expected);
        QFETCH(QStringList, shown);
        mService.script(Routine::SetWINSServer, wins);
        mService.script(Routine::SetDNSServerSearchOrder, dns);
        QCOMPARE(ModVel::AdapterResetWINSAndDNS(kPc), expected);
        QCOMPARE(messages(), shown);
        // Both resets are sent even when the WINS one fails: first SetWINSServer with two empty
        // strings, then SetDNSServerSearchOrder with no arguments.
        QCOMPARE(mService.changes.size(), 2);
        QCOMPARE(mService.changes.at(0).routine, Routine::SetWINSServer);
        QCOMPARE(mService.changes.at(0).args, (QStringList{QString(), QString()}));
        QCOMPARE(mService.changes.at(1).routine, Routine::SetDNSServerSearchOrder);
        QCOMPARE(mService.changes.at(1).args, QStringList());
    }

    void serviceOrAdapterMissing_data()
    {
        QTest::addColumn<bool>("serviceAbsent");
        QTest::newRow("service absent") << true;
        QTest::newRow("adapter missing") << false;
    }
    void serviceOrAdapterMissing()
    {
        QFETCH(bool, serviceAbsent);
        // Two cases must make every routine give up: an unavailable service with the known
        // adapter, and an available service with an adapter it does not list.
        mService.available = !serviceAbsent;
        const AdapterEntry& adapter = serviceAbsent ? kPc : kOther;
        checkEveryRoutineGivesUp(adapter);
        // A failed check inside the helper returns only from the helper, so the test stops here
        // rather than adding more failures.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mService.changes.isEmpty());
        QVERIFY(mPrompts.shown.isEmpty());
    }

    void emptyTextsSendNothing()
    {
        // An empty address, mask, gateway or DNS text makes the setter return -1 without sending
        // anything.
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "192.168.0.20", ""), -1);
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "", "255.255.255.0"), -1);
        QCOMPARE(ModVel::AdapterSetGateway(kPc, ""), -1);
        QCOMPARE(ModVel::AdapterSetDNS(kPc, ""), -1);
        QVERIFY(mService.changes.isEmpty());
    }

    void nothingIsSentOnceTheProgramEnds()
    {
        // After EndProgram, every routine that changes the adapter returns -1 and sends nothing,
        // the WINS and DNS reset included.
        EndProgram();
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "192.168.0.20", "255.255.255.0"), -1);
        QCOMPARE(ModVel::AdapterSetGateway(kPc, "192.168.0.99"), -1);
        QCOMPARE(ModVel::AdapterSetDNS(kPc, "192.168.0.99"), -1);
        QCOMPARE(ModVel::AdapterEnableDHCP(kPc), -1);
        QCOMPARE(ModVel::AdapterReleaseLease(kPc), -1);
        QCOMPARE(ModVel::AdapterRenewLease(kPc), -1);
        QCOMPARE(ModVel::AdapterResetWINSAndDNS(kPc), -1);
        QVERIFY(mService.changes.isEmpty());
    }

    void refusedChangeIsRecordedButNotApplied()
    {
        mService.script(Routine::EnableStatic, 66);
        // A nonzero result other than 1 is returned as it is. The change is still recorded with
        // its arguments and result, but the address reads back unchanged.
        QCOMPARE(ModVel::AdapterSetStatic(kPc, "192.168.0.20", "255.0.255.0"), 66);
        QCOMPARE(mService.changes.size(), 1);
        QCOMPARE(mService.changes.first().args,
                 (QStringList{QStringLiteral("192.168.0.20"), QStringLiteral("255.0.255.0")}));
        QCOMPARE(mService.changes.first().result, 66);
        QCOMPARE(ModVel::AdapterGetIP(kPc, 0), QStringLiteral("192.168.0.10"));
        // A change that needs a restart is made all the same.
        mService.script(Routine::EnableDHCP, 1);
        // A result of 1 is returned as well, yet the change is applied, so DHCP then reads as
        // enabled.
        QCOMPARE(ModVel::AdapterEnableDHCP(kPc), 1);
        QCOMPARE(ModVel::AdapterGetDHCPEnabled(kPc), 1);
    }
};

QTEST_GUILESS_MAIN(TstPcNetConfig)
#include "tst_pcnetconfig.moc"
