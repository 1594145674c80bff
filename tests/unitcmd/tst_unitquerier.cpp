// The unit command layer against a simulated KV5300 on the in-process LAN:
// the exchange and its waits, every configuration command's commands and log
// lines, values that cannot be sent, and secrets that must not be logged.
// The waits of 20 s and more are in tst_unitquerier_slow.

#include "UnitLan.h"

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "zing/ZingDatagram.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace
{

// Answers of a unit, as "COMMAND=TEXT" with one entry per datagram.
QList<SimScriptedAnswer> scriptedAnswers(const QStringList& entries)
{
    // Entries for one command gather into one script in order, so AT=A then AT=B gives one AT
    // script answering A, then B. The text is everything after the first '=', so it may itself
    // hold '='.
    QList<SimScriptedAnswer> answers;
    for (const QString& entry : entries) {
        const QString command = entry.section(QLatin1Char('='), 0, 0);
        const QString text = entry.section(QLatin1Char('='), 1);
        auto script = std::find_if(answers.begin(), answers.end(),
                                   [&](const auto& answer) { return answer.command == command; });
        if (script == answers.end())
            script = answers.insert(answers.end(), {command, {}});
        script->responses << text;
    }
    return answers;
}

using Operation = std::function<bool(clsUnitQuerier&, clsZinger&, const QString&)>;

// Every configuration command with ordinary values.
const QMap<QString, Operation>& operations()
{
    // Built once, on first use. Each entry calls one querier method for the given serial with
    // fixed values, so a data row can choose an operation by name. '!' is passed where a secret is
    // needed and is listed among the sendable values as the empty-field marker.
    static const QMap<QString, Operation> table{
        {"SetEth",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) {
             return q.SetEth(s, z, "192.168.0.10", "255.255.255.0");
         }},
        {"SetDHCP",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) {
             return q.SetDHCP(s, z, "192.168.0.100", "20", "255.255.255.0", "192.168.0.1",
                              "192.168.0.1", "60");
         }},
        {"setAPN", [](clsUnitQuerier& q, clsZinger& z,
                      const QString& s) { return q.setAPN(s, z, "internet.example"); }},
        {"setPIN",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.setPIN(s, z, "!"); }},
        {"setPPP1username", [](clsUnitQuerier& q, clsZinger& z,
                               const QString& s) { return q.setPPP1username(s, z, "web"); }},
        {"setPPP1password", [](clsUnitQuerier& q, clsZinger& z,
                               const QString& s) { return q.setPPP1password(s, z, "!"); }},
        {"confMUX",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.confMUX(s, z); }},
        {"activateGPRS",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.activateGPRS(s, z); }},
        {"deactivateGPRS",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.deactivateGPRS(s, z); }},
        {"SaveCfg",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.SaveCfg(s, z); }},
        {"resetConfig",
         [](clsUnitQuerier& q, clsZinger& z, const QString& s) { return q.resetConfig(s, z); }},
        {"DHCPServerPresent", [](clsUnitQuerier& q, clsZinger& z,
                                 const QString& s) { return q.DHCPServerPresent(s, z); }},
    };
    return table;
}

// A datagram as a unit with `serial` would send it with one response record.
QByteArray responseDatagram(qint32 serial, const QByteArray& text)
{
    // Serial field, separator, one Response record and the end-of-records byte, followed by a
    // digest-sized block of zero bytes.
    QByteArray datagram = Zing::SerialField(serial) + Zing::kSeparator;
    Zing::AppendRecordBytes(datagram, Zing::Response, text);
    datagram.append(char(Zing::EndOfRecords));
    return datagram + QByteArray(Zing::kDigestSize, '\0');
}

} // namespace

// Each test builds its own UnitLan, so LAN, unit and querier state never carry over. init and
// cleanup reset the global pieces the querier reads: the installed prompts, the program-end state
// and Module1::RebootTime.
class TstUnitQuerier : public QObject
{
    Q_OBJECT

private slots:
    // New scripted prompts are installed for every test, and RebootTime is restored because the
    // reboot tests change it.
    void init()
    {
        mPrompts = ScriptedPrompts();
        Prompts::install(&mPrompts);
        Module1::RebootTime = Module1::kDefaultRebootTime;
    }

    // The prompts are uninstalled and the end state that EndProgram sets is reset, so later tests
    // can send again.
    void cleanup()
    {
        Prompts::install(nullptr);
        ResetProgramEnd();
        Module1::RebootTime = Module1::kDefaultRebootTime;
    }

    // With AT silenced, a 2 s wait gives an empty string after about 1.9 s or more. The command
    // goes out exactly twice, the second time as a resend, and the querier is no longer busy
    // afterwards.
    void unansweredCommandIsSentTwiceAndGivesNothing()
    {
        SimUnitBehaviour behaviour;
        behaviour.silent = QStringList{"AT"};
        UnitLan lan(behaviour);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), UnitLan::kSerial, "AT", 2), QString());
        QVERIFY2(clock.elapsed() >= 1900, "returned before its time-out");
        QVERIFY2(clock.elapsed() < 10000, "outlived its time-out by far");
        QCOMPARE(lan.commandsSent(), QStringList({"AT", "AT"}));
        QVERIFY(!lan.querier().isBusy());
    }

    // A timeout of 0 sends once and returns an empty string. The unit answers only after 3 s, so
    // returning within 2.5 s shows no wait for it.
    void zeroTimeoutSendsAndReturns()
    {
        SimUnitBehaviour behaviour;
        behaviour.late = {{"AT", 3s}};
        UnitLan lan(behaviour);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), UnitLan::kSerial, "AT", 0), QString());
        QVERIFY(clock.elapsed() < 2500); // did not stay for the answer
        QCOMPARE(lan.commandsSent(), QStringList{"AT"});
    }

    // The unit answers config 0 save in two datagrams. GetZingResp returns only the first, while
    // WaitForZingText collects until the sought text shows up.
    void splitAnswerFirstPartOnlyUnlessTextIsSought()
    {
        SimUnitBehaviour behaviour;
        behaviour.splitSave = true;
        UnitLan lan(behaviour);
        clsUnitQuerier& querier = lan.querier();
        QCOMPARE(querier.GetZingResp(lan.zinger(), UnitLan::kSerial, "config 0 save", 5),
                 QStringLiteral("Saving configuration...\r\n"));
        // The second half of that answer must not leak into the next exchange.
        QTest::qWait(200);

        // This second exchange must collect both parts of its own answer, not the half left over
        // from the first.
        QString collected;
        QVERIFY(querier.WaitForZingText(lan.zinger(), UnitLan::kSerial, "config 0 save",
                                        "Power Up Profile:", 5, &collected));
        QCOMPARE(collected, QStringLiteral("Saving configuration...\r\n"
                                           "Power Up Profile: config.da0 written\r\nOK\r\n"));
    }

    // Another transport broadcasts an ERROR answer with serial 20070002 after 50 ms, while the
    // unit answers AT only after 400 ms. Getting OK shows the answer with the other serial was
    // passed over.
    void answersNamingAnotherSerialAreNotCollected()
    {
        SimUnitBehaviour behaviour;
        behaviour.late = {{"AT", 400ms}};
        UnitLan lan(behaviour);
        auto stranger = lan.lan().createTransport(QHostAddress(QStringLiteral("192.168.0.9")));
        QVERIFY(stranger->bind(QHostAddress::AnyIPv4, 7477, nullptr));
        QTimer::singleShot(50, stranger.get(), [&] {
            stranger->send(responseDatagram(20070002, "ERROR\r\n"),
                           QHostAddress(QHostAddress::Broadcast), 7477, 0);
        });
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), UnitLan::kSerial, "AT", 5),
                 QStringLiteral("\r\nOK\r\n"));
    }

    // A timer 100 ms into the AT exchange calls DHCPServerPresent on the same querier. The nested
    // call must return false, log the not-present line and send nothing, so AT is the only command
    // sent.
    void dhcpQueryDuringTheQueriersOwnExchangeIsFalse()
    {
        SimUnitBehaviour behaviour;
        behaviour.late = {{"AT", 500ms}};
        behaviour.dhcpServerPresent = true;
        behaviour.dhcpDelay = 0ms;
        UnitLan lan(behaviour);
        std::optional<bool> nested;
        QTimer::singleShot(100, &lan.unit(), [&] {
            nested = lan.querier().DHCPServerPresent(UnitLan::kSerial, lan.zinger());
        });
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), UnitLan::kSerial, "AT", 5),
                 QStringLiteral("\r\nOK\r\n"));
        QCOMPARE(nested, std::optional<bool>(false));
        QCOMPARE(lan.log(), QStringList{"DHCP Server NOT present on Velmar's LAN"});
        QCOMPARE(lan.commandsWithoutResends(), QStringList{"AT"});
    }

    // Once EndProgram has run, an exchange, a reboot and SetEth must each fail within 2 s in
    // total, with no datagram sent.
    void nothingIsSentOnceTheProgramEnds()
    {
        UnitLan lan;
        EndProgram();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), UnitLan::kSerial, "AT", 5), QString());
        QVERIFY(!lan.querier().reboot(UnitLan::kSerial, lan.zinger()));
        QVERIFY(
            !lan.querier().SetEth(UnitLan::kSerial, lan.zinger(), "192.168.0.10", "255.255.255.0"));
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(lan.commandsSent().isEmpty());
    }

    // EndProgram fires 200 ms into a save the unit never answers. SaveCfg must come back false
    // within 5 s and still log both its lines.
    void programEndingDuringAWaitEndsIt()
    {
        SimUnitBehaviour behaviour;
        behaviour.silent = QStringList{"config 0 save"};
        UnitLan lan(behaviour);
        QTimer::singleShot(200, &lan.unit(), [] { EndProgram(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!lan.querier().SaveCfg(UnitLan::kSerial, lan.zinger()));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(lan.log(), QStringList({"Saving config", "Config not saved"}));
    }

    // 200 ms into a save the unit never answers, the record is released and its querier with it.
    // SaveCfg must still return false within 5 s and log both lines.
    void recordDroppedWhileItsCommandWaits()
    {
        SimUnitBehaviour behaviour;
        behaviour.silent = QStringList{"config 0 save"};
        UnitLan lan(behaviour);
        QTimer::singleShot(200, &lan.unit(), [&] { lan.dropRecord(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!lan.querier().SaveCfg(UnitLan::kSerial, lan.zinger()));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(lan.log(), QStringList({"Saving config", "Config not saved"}));
    }

    // Neither a serial with no digits nor the serial 0 may be sent: both calls fail and no
    // datagram leaves.
    void serialZeroWouldReachEveryUnitAndIsNotSent()
    {
        UnitLan lan;
        QCOMPARE(lan.querier().GetZingResp(lan.zinger(), "no digits", "AT", 1), QString());
        QVERIFY(!lan.querier().resetConfig("0", lan.zinger()));
        QVERIFY(lan.commandsSent().isEmpty());
    }

    // Refuse entries are the starts of commands the unit refuses, and answers are COMMAND=TEXT
    // scripts. The last three columns expect the result, the commands without resends and the
    // exact log texts, spaces included. A sequence stops at its first refused command.
    void configurationCommands_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("refuse");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("splitSave");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("log");

        const QStringList none;
        const QStringList eth{"eth 0 ipaddr \"192.168.0.10\"", "eth 0 mask \"255.255.255.0\""};
        QTest::newRow("SetEth") << "SetEth" << none << none << false << true << eth
                                << QStringList{"Setting Ethernet details", "Ethernet details set"};
        // The address is the first command, so refusing it leaves only that one sent; a refused
        // mask, the last command, still sends both.
        QTest::newRow("SetEth, address refused")
            << "SetEth" << QStringList{"eth 0 ipaddr"} << none << false << false << eth.mid(0, 1)
            << QStringList{"Setting Ethernet details", "Ethernet details not set"};
        QTest::newRow("SetEth, mask refused")
            << "SetEth" << QStringList{"eth 0 mask"} << none << false << false << eth
            << QStringList{"Setting Ethernet details", "Ethernet details not set"};

        const QStringList dhcp{"dhcp 0 ipmin \"192.168.0.100\"", "dhcp 0 IPrange \"20\"",
                               "dhcp 0 mask \"255.255.255.0\"",  "dhcp 0 gateway \"192.168.0.1\"",
                               "dhcp 0 DNS \"192.168.0.1\"",     "dhcp 0 lease \"60\""};
        QTest::newRow("SetDHCP") << "SetDHCP" << none << none << false << true << dhcp
                                 << QStringList{"Setting DHCP details", "DHCP details set"};
        // The gateway is the fourth DHCP command, so dhcp.mid(0, 4) holds everything up to and
        // including it.
        QTest::newRow("SetDHCP, gateway refused")
            << "SetDHCP" << QStringList{"dhcp 0 gateway"} << none << false << false
            << dhcp.mid(0, 4) << QStringList{"Setting DHCP details", "DHCP details not set"};

        QTest::newRow("setAPN") << "setAPN" << none << none << false << true
                                << QStringList{"modemcc 0 apn \"internet.example\""}
                                << QStringList{"Setting APN", "APN set"};
        QTest::newRow("setAPN, refused")
            << "setAPN" << QStringList{"modemcc 0 apn"} << none << false << false
            << QStringList{"modemcc 0 apn \"internet.example\""}
            << QStringList{"Setting APN", "APN not set"};
        QTest::newRow("setPIN") << "setPIN" << none << none << false << true
                                << QStringList{"modemcc 0 pin \"!\""}
                                << QStringList{"Setting PIN", "PIN  set"};
        QTest::newRow("setPIN, refused")
            << "setPIN" << QStringList{"modemcc 0 pin"} << none << false << false
            << QStringList{"modemcc 0 pin \"!\""} << QStringList{"Setting PIN", "PIN not  set"};
        // setPPP1username logs only its result line, with no line when it starts.
        QTest::newRow("setPPP1username")
            << "setPPP1username" << none << none << false << true
            << QStringList{"ppp 1 username \"web\""} << QStringList{"PPP1username  set"};
        QTest::newRow("setPPP1username, refused")
            << "setPPP1username" << QStringList{"ppp 1 username"} << none << false << false
            << QStringList{"ppp 1 username \"web\""} << QStringList{"PPP1username not  set"};
        // The password logs nothing, whether it succeeds or not.
        QTest::newRow("setPPP1password") << "setPPP1password" << none << none << false << true
                                         << QStringList{"ppp 1 password \"!\""} << none;
        QTest::newRow("setPPP1password, refused")
            << "setPPP1password" << QStringList{"ppp 1 password"} << none << false << false
            << QStringList{"ppp 1 password \"!\""} << none;
        QTest::newRow("confMUX") << "confMUX" << none << none << false << true
                                 << QStringList{"muxon"}
                                 << QStringList{"Sending muxon command",
                                                "muxon command  sent successfully"};
        QTest::newRow("confMUX, refused")
            << "confMUX" << QStringList{"muxon"} << none << false << false << QStringList{"muxon"}
            << QStringList{"Sending muxon command", "muxon command not  sent successfully"};

        const QStringList activate{"ppp 1 aodion on", "def_route 0 ll_ent ppp"};
        QTest::newRow("activateGPRS")
            << "activateGPRS" << none << none << false << true << activate
            << QStringList{"activating GPRS", "Re-instating default route",
                           "def_route 0 ll_ent ppp  sent OK"};
        // A refused link stops activateGPRS before the route command, with only its first log line
        // written.
        QTest::newRow("activateGPRS, link refused")
            << "activateGPRS" << QStringList{"ppp 1 aodion on"} << none << false << false
            << activate.mid(0, 1) << QStringList{"activating GPRS"};
        QTest::newRow("activateGPRS, route refused")
            << "activateGPRS" << QStringList{"def_route"} << none << false << false << activate
            << QStringList{"activating GPRS", "Re-instating default route",
                           "def_route 0 ll_ent ppp not  sent OK"};

        const QStringList deactivate{"ppp 1 aodion off", "def_route 0 ll_ent !", "ppp 1 deact_rq",
                                     "ppp 1 ipaddr 0.0.0.0"};
        const QStringList deactivateLog{"Settig PPP 1 aodion off",
                                        "PPP 1 aodi   set to off",
                                        "Removing default route",
                                        "def_route 0 ll_ent !  sent OK",
                                        "Deactivating PPP 1",
                                        "ppp 1 deact_rq  sent OK",
                                        "Setting PPP 1 IP Address to 0.0.0.0",
                                        "ppp 1 ipaddr   set to 0.0.0.0"};
        QTest::newRow("deactivateGPRS")
            << "deactivateGPRS" << none << none << false << true << deactivate << deactivateLog;
        QTest::newRow("deactivateGPRS, link refused")
            << "deactivateGPRS" << QStringList{"ppp 1 aodion off"} << none << false << false
            << deactivate.mid(0, 1)
            << QStringList{"Settig PPP 1 aodion off", "PPP 1 aodi  not  set to off"};
        // A refused route leaves two commands sent: the first three log lines plus the failure
        // line for the route.
        QTest::newRow("deactivateGPRS, route refused")
            << "deactivateGPRS" << QStringList{"def_route"} << none << false << false
            << deactivate.mid(0, 2)
            << deactivateLog.mid(0, 3) + QStringList{"def_route 0 ll_ent ! not  sent OK"};
        QTest::newRow("deactivateGPRS, deact_rq refused")
            << "deactivateGPRS" << QStringList{"ppp 1 deact_rq"} << none << false << false
            << deactivate.mid(0, 3)
            << deactivateLog.mid(0, 5) + QStringList{"ppp 1 deact_rq not  sent OK"};
        // The address is the last command, so all four are sent and the first seven log lines are
        // followed by the failure line.
        QTest::newRow("deactivateGPRS, address refused")
            << "deactivateGPRS" << QStringList{"ppp 1 ipaddr"} << none << false << false
            << deactivate
            << deactivateLog.mid(0, 7) + QStringList{"ppp 1 ipaddr  not  set to 0.0.0.0"};

        QTest::newRow("SaveCfg") << "SaveCfg" << none << none << false << true
                                 << QStringList{"config 0 save"}
                                 << QStringList{"Saving config", "Config saved"};
        // With splitSave the profile arrives in a second datagram and the save still counts as
        // done.
        QTest::newRow("SaveCfg, profile in a second datagram")
            << "SaveCfg" << none << none << true << true << QStringList{"config 0 save"}
            << QStringList{"Saving config", "Config saved"};

        const QStringList reset{"fattr -r config.da0", "copy config.fac config.da0"};
        QTest::newRow("resetConfig")
            << "resetConfig" << none << none << false << true << reset
            << QStringList{"Resetting config to config.fac", "Config reset"};
        // The scripted answer for copy config.fac holds both ERROR and OK, and this counts as a
        // failure of resetConfig.
        QTest::newRow("resetConfig, copy answers ERROR and OK")
            << "resetConfig" << none
            << QStringList{"copy config.fac=ERROR: config.fac not found\r\nOK\r\n"} << false
            << false << reset << QStringList{"Resetting config to config.fac", "Config not reset"};

        // With no DHCP server configured the query returns false; the next row's scripted dhcpcli
        // answer naming a server makes it true.
        QTest::newRow("DHCPServerPresent, none")
            << "DHCPServerPresent" << none << none << false << false
            << QStringList{"dhcpcli discover eth 0"}
            << QStringList{"Checking for DHCP server presence on LAN",
                           "DHCP Server NOT present on Velmar's LAN"};
        QTest::newRow("DHCPServerPresent, one")
            << "DHCPServerPresent" << none
            << QStringList{"dhcpcli=DHCP server discovered at 192.168.0.254\r\nOK\r\n"} << false
            << true << QStringList{"dhcpcli discover eth 0"}
            << QStringList{"Checking for DHCP server presence on LAN",
                           "DHCP Server present on Velmar's LAN"};
    }

    // Runs one row. The unit gets the row's refusals, scripts and split-save setting, and DHCP
    // replies come with no delay. Every log line must carry kSerial, so logSerials is compared
    // with log.size() copies of it.
    void configurationCommands()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, refuse);
        QFETCH(QStringList, answers);
        QFETCH(bool, splitSave);
        QFETCH(bool, result);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, log);

        SimUnitBehaviour behaviour;
        behaviour.refuse = refuse;
        behaviour.answers = scriptedAnswers(answers);
        behaviour.splitSave = splitSave;
        behaviour.dhcpDelay = 0ms;
        UnitLan lan(behaviour);
        QCOMPARE(operations()[operation](lan.querier(), lan.zinger(), UnitLan::kSerial), result);
        QCOMPARE(lan.commandsWithoutResends(), commands);
        QCOMPARE(lan.log(), log);
        QCOMPARE(lan.logSerials(), QStringList(log.size(), UnitLan::kSerial));
    }

    // rebootTime is in seconds and replaces Module1::RebootTime. polls counts the AT exchanges
    // after the reboot command.
    void reboot_data()
    {
        QTest::addColumn<bool>("goesDown");
        QTest::addColumn<int>("downMs");
        QTest::addColumn<int>("rebootTime");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("polls");

        // Shorter than the field's 20 s and 30 s; tst_unitquerier_slow has those.
        QTest::newRow("down, then back in time") << true << 2500 << 6 << true << 2;
        QTest::newRow("never goes down") << false << 0 << 3 << false << 2;
        QTest::newRow("not back in time") << true << 60000 << 3 << false << 2;
    }

    // A failed reboot must not give up before RebootTime: with 3, no earlier than 3000 ms, and
    // never later than 13000 ms. reboot must be the first command and be sent once. AT polls are
    // counted by socket generation, so the resends of one poll count once.
    void reboot()
    {
        QFETCH(bool, goesDown);
        QFETCH(int, downMs);
        QFETCH(int, rebootTime);
        QFETCH(bool, result);
        QFETCH(int, polls);

        SimUnitBehaviour behaviour;
        behaviour.downTime = std::chrono::milliseconds(downMs);
        if (!goesDown)
            behaviour.silent = QStringList{"reboot"};
        UnitLan lan(behaviour);
        Module1::RebootTime = rebootTime;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(lan.querier().reboot(UnitLan::kSerial, lan.zinger()), result);
        if (!result)
            QVERIFY2(clock.elapsed() >= rebootTime * 1000, "gave up before RebootTime");
        QVERIFY(clock.elapsed() < (rebootTime + 10) * 1000);
        QCOMPARE(lan.log(),
                 QStringList({"Rebooting", result ? "Reboot succeeded" : "Reboot failed"}));
        const QStringList sent = lan.commandsSent();
        QCOMPARE(sent.value(0), QStringLiteral("reboot"));
        QCOMPARE(sent.count("reboot"), 1);
        // Each poll is one exchange, and each exchange binds the socket anew.
        QSet<quint64> rounds;
        for (const auto& datagram : lan.lan().sent()) {
            if (datagram.datagram.contains("AT\r"))
                rounds.insert(datagram.socketGeneration);
        }
        QCOMPARE(rounds.size(), polls);
        // The unit counts a reboot only when it actually went down.
        QCOMPARE(lan.unit().reboots(), goesDown ? 1 : 0);
    }

    // Each value holds a character that cannot go into a command: a quote, CR, LF, another control
    // character, or one outside Latin-1. The expected log is the operation's usual start and
    // failure lines, none for the password.
    void unsendableValuesAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("APN with a quote")
            << "setAPN"
            << "web\" ; reboot" << QStringList{"Setting APN", "APN not set"};
        QTest::newRow("PIN with a carriage return")
            << "setPIN"
            << "1234\rreboot" << QStringList{"Setting PIN", "PIN not  set"};
        QTest::newRow("user name with a line feed") << "setPPP1username"
                                                    << "web\n"
                                                    << QStringList{"PPP1username not  set"};
        QTest::newRow("password with a control character")
            << "setPPP1password" << QString("pw\x01") << QStringList();
        QTest::newRow("mask with a carriage return")
            << "SetEth"
            << "255.255.255.0\r"
            << QStringList{"Setting Ethernet details", "Ethernet details not set"};
        QTest::newRow("lease with a quote")
            << "SetDHCP"
            << "60\"" << QStringList{"Setting DHCP details", "DHCP details not set"};
        QTest::newRow("APN beyond single bytes") << "setAPN" << QString::fromUtf8("\xE2\x82\xAC")
                                                 << QStringList{"Setting APN", "APN not set"};
    }

    // None of these may send anything, so the value is checked before the operation's first
    // command goes out.
    void unsendableValuesAreRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QString, value);
        QFETCH(QStringList, log);

        UnitLan lan;
        clsUnitQuerier& q = lan.querier();
        clsZinger& z = lan.zinger();
        const QString& s = UnitLan::kSerial;
        const QMap<QString, std::function<bool()>> withValue{
            {"setAPN", [&] { return q.setAPN(s, z, value); }},
            {"setPIN", [&] { return q.setPIN(s, z, value); }},
            {"setPPP1username", [&] { return q.setPPP1username(s, z, value); }},
            {"setPPP1password", [&] { return q.setPPP1password(s, z, value); }},
            // A bad value in the last place still stops the first command.
            {"SetEth", [&] { return q.SetEth(s, z, "192.168.0.10", value); }},
            {"SetDHCP",
             [&] {
                 return q.SetDHCP(s, z, "192.168.0.100", "20", "255.255.255.0", "192.168.0.1",
                                  "192.168.0.1", value);
             }},
        };
        QVERIFY(!withValue[operation]());
        QVERIFY(lan.commandsSent().isEmpty());
        QCOMPARE(lan.log(), log);
    }

    // '!', empty strings, punctuation and Latin-1 letters pass. A double quote, tab, DEL and the
    // euro sign, which lies beyond Latin-1, do not.
    void sendableValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("empty-field marker") << "!" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces and punctuation") << "my apn.com; x=1 'y'" << true;
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("p\xC3\xA4sswort") << true;
        QTest::newRow("double quote") << "a\"b" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("delete") << "a\x7f" << false;
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("\xE2\x82\xAC") << false;
    }

    void sendableValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, sendable);
        // IsSendableValue is static, so no LAN or querier is needed.
        QCOMPARE(clsUnitQuerier::IsSendableValue(value), sendable);
    }

    // Turns on every logging category and captures every Qt message, then sets a PIN and a PPP
    // password. The unit's running configuration holding both proves they travelled in datagrams.
    // Neither may appear in the status log, the unit's log lines or any captured message.
    void secretsReachOnlyTheDatagram()
    {
        const QString pin = QStringLiteral("PIN-7f3k");
        const QString password = QStringLiteral("pw-Q9z!x");
        UnitLan lan;
        QStringList unitLog;
        QObject::connect(&lan.unit(), &Kv5300Unit::logLine,
                         [&](const QString& line) { unitLog << line; });
        // Static so that the capture-less lambda, which converts to the plain function pointer
        // qInstallMessageHandler needs, can reach it; cleared so earlier runs leave nothing.
        static QStringList diagnostics;
        diagnostics.clear();
        const auto previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                      const QString& message) { diagnostics << message; });
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));

        const bool pinSet = lan.querier().setPIN(UnitLan::kSerial, lan.zinger(), pin);
        const bool passwordSet =
            lan.querier().setPPP1password(UnitLan::kSerial, lan.zinger(), password);

        // Rules and handler are restored before any check, since a failing QVERIFY returns at once
        // and would leave them installed.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        QVERIFY(pinSet);
        QVERIFY(passwordSet);
        // The unit got them, so they travelled in the datagrams ...
        QCOMPARE(lan.unit().running().pin, pin);
        QCOMPARE(lan.unit().running().pppPassword, password);
        // ... and nowhere else.
        QVERIFY(!diagnostics.isEmpty()); // the status log's category was heard
        const QStringList everywhere = lan.log() + unitLog + diagnostics;
        for (const QString& secret : {pin, password})
            QVERIFY2(!everywhere.join('\n').contains(secret), qPrintable(secret));
    }

private:
    // Reassigned in every init, so scripted prompt answers never carry over between tests.
    ScriptedPrompts mPrompts;
};

QTEST_GUILESS_MAIN(TstUnitQuerier)
#include "tst_unitquerier.moc"
