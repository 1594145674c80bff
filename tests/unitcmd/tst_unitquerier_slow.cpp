// The unit command layer's long waits at their real lengths, once each: the
// DHCP server query's fixed 30 s and a reboot that keeps the unit down for
// 20 s within a RebootTime of 30 s.

#include "UnitLan.h"

#include "app/Prompts.h"
#include "app/Settings.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

class TstUnitQuerierSlow : public QObject
{
    Q_OBJECT

private slots:
    // Installs the scripted prompts before each test function so any message box the querier
    // raises is answered from the script instead of blocking; cleanup removes them again.
    void init() { Prompts::install(&mPrompts); }
    void cleanup()
    {
        Prompts::install(nullptr);
        // RebootTime is shared and the reboot test lowers it to 30, so restoring the default here
        // keeps later tests from inheriting that value.
        Module1::RebootTime = Module1::kDefaultRebootTime;
    }

    // The rows sit on either side of the fixed 30 s limit: an answer at 25 s arrives in time, and
    // one at 31 s comes after the query has given up.
    void dhcpServerAnswerWithinThirtySeconds_data()
    {
        QTest::addColumn<int>("answerAfterSeconds");
        QTest::addColumn<bool>("present");
        QTest::newRow("after 25 s") << 25 << true;
        QTest::newRow("after 31 s") << 31 << false;
    }

    void dhcpServerAnswerWithinThirtySeconds()
    {
        QFETCH(int, answerAfterSeconds);
        QFETCH(bool, present);
        SimUnitBehaviour behaviour;
        behaviour.dhcpServerPresent = true;
        behaviour.dhcpDelay = std::chrono::seconds(answerAfterSeconds);
        UnitLan lan(behaviour);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lan.querier().DHCPServerPresent(UnitLan::kSerial, lan.zinger()), present);
        if (!present)
            QVERIFY(clock.elapsed() >= 29000); // the whole 30 s time-out was waited
        // This upper bound applies to both rows, so neither may wait far beyond the 30 s limit.
        QVERIFY(clock.elapsed() < 40000);
        QCOMPARE(lan.log(), QStringList({"Checking for DHCP server presence on LAN",
                                         present ? "DHCP Server present on Velmar's LAN"
                                                 : "DHCP Server NOT present on Velmar's LAN"}));
    }

    void rebootDownForTwentySeconds()
    {
        SimUnitBehaviour behaviour;
        behaviour.downTime = 20s;
        UnitLan lan(behaviour);
        Module1::RebootTime = 30;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(lan.querier().reboot(UnitLan::kSerial, lan.zinger()));
        // With 20 s of down-time, the call cannot succeed before the unit is back, which is 20000
        // ms at least.
        QVERIFY(clock.elapsed() >= 20000);
        // It must also return before the 30 s RebootTime runs out, so it returns once the unit
        // answers rather than always waiting the whole allowance.
        QVERIFY(clock.elapsed() < 30000);
        QCOMPARE(lan.log(), QStringList({"Rebooting", "Reboot succeeded"}));
        QCOMPARE(lan.unit().reboots(), 1);
    }

private:
    ScriptedPrompts mPrompts;
};

QTEST_GUILESS_MAIN(TstUnitQuerierSlow)
#include "tst_unitquerier_slow.moc"
