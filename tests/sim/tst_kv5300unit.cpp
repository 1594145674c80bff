// The simulated KV5300 in-process: what it answers to each router command,
// whom it answers, what it keeps across a reboot, its switches and timers,
// and that its PIN and PPP password never appear in the clear.

#include "app/EventWait.h"
#include "sim/Kv5300Unit.h"
#include "zing/HashDll.h"
#include "zing/ZingDatagram.h"
#include "zing/ZingReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

const QByteArray kPcMac = QByteArray::fromHex("020000000001");
// Sender address handed to every receive(); repliesByUnicastWhenAsked expects a unicast reply to
// come back to exactly this host.
const QHostAddress kPc(QStringLiteral("192.168.0.1"));

// The fixed identity each Probe's unit starts with; tests compare reboot and query results against
// it, and since unitId is never set here they compare against identity().unitId rather than a
// literal.
SimUnitIdentity identity()
{
    SimUnitIdentity unit;
    unit.serial = QStringLiteral("20070001");
    unit.mac = QByteArray::fromHex("0050c2000001");
    unit.ip = QStringLiteral("192.168.0.2");
    return unit;
}

// A unit with everything it sends and logs recorded.
class Probe
{
public:
    // Both signals are recorded as they are emitted, so sent, log and the last destination reflect
    // everything the unit did so far, with no event loop needed for immediate answers.
    explicit Probe(SimUnitBehaviour behaviour = {}) : unit(identity(), behaviour)
    {
        QObject::connect(
            &unit, &Kv5300Unit::send,
            [this](const QByteArray& datagram, const QHostAddress& host, quint16 port) {
                sent << datagram;
                lastHost = host;
                lastPort = port;
            });
        QObject::connect(&unit, &Kv5300Unit::logLine, [this](const QString& line) { log << line; });
    }

    // Builds one datagram by hand: serial field, carriage return, one record (only a Command
    // carries a built command record; a Query has an empty payload), a NUL, then the digest of
    // that body under the given MAC; an empty serial field addresses every unit, and the datagram
    // goes straight to receive() as if from kPc on port 7477.
    void request(const QByteArray& serialField, quint8 code, const QString& value,
                 const QByteArray& mac = kPcMac)
    {
        QByteArray body = serialField + '\r';
        Zing::AppendRecordBytes(
            body, code, code == Zing::Command ? Zing::BuildCommandRecord(value) : QByteArray());
        body += '\0';
        unit.receive(body + HashDll::instance().digestOf(body, mac), kPc, 7477);
    }

    // The response to one command, sent now; empty when none came at once.
    QString command(const QString& line)
    {
        // Clearing first means the join holds only what this command produced at once; late,
        // silent or refused-while-down commands therefore return an empty string rather than an
        // older answer.
        sent.clear();
        request("20070001", Zing::Command, line);
        return responses().join(QString());
    }

    // Parses every recorded datagram again and keeps only response events, in send order; identity
    // events are skipped here and collected by identities() instead.
    QStringList responses() const
    {
        QStringList texts;
        for (const QByteArray& datagram : sent) {
            for (const ZingEvent& event : Zing::ParseDatagram(datagram).events) {
                if (const auto* response = std::get_if<ZingResponse>(&event))
                    texts << response->response;
            }
        }
        return texts;
    }

    QList<ZingIdentity> identities() const
    {
        QList<ZingIdentity> found;
        for (const QByteArray& datagram : sent) {
            for (const ZingEvent& event : Zing::ParseDatagram(datagram).events) {
                if (const auto* id = std::get_if<ZingIdentity>(&event))
                    found << *id;
            }
        }
        return found;
    }

    // Waits (generously) until the unit has sent `count` datagrams.
    bool waitForSent(int count, std::chrono::milliseconds timeout = 5s)
    {
        // The wait is woken on each send and rechecks the count, returning false at the timeout;
        // because command() clears sent, waitForSent(1) means the first datagram after that
        // command.
        EventWait wait(timeout);
        wait.wakeOn(&unit, &Kv5300Unit::send);
        return wait.until([&] { return sent.size() >= count; });
    }

    // Declared first, so the unit exists before the lambdas connected to it in the constructor
    // body can ever run.
    Kv5300Unit unit;
    QList<QByteArray> sent;
    QStringList log;
    QHostAddress lastHost;
    quint16 lastPort = 0;
};

// Short down and link delays keep reboot and GPRS tests well inside their 5 s waits, and
// simStates' 400 ms pause is twice the 200 ms link delay; pcMac is set, so the digest is checked
// unless a test resets it.
SimUnitBehaviour quick()
{
    SimUnitBehaviour behaviour;
    behaviour.pcMac = kPcMac;
    behaviour.downTime = 200ms;
    behaviour.linkDelay = 200ms;
    behaviour.dhcpDelay = 0ms;
    return behaviour;
}

} // namespace

class TestKv5300Unit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every request's digest depends on the hash library, so a failure here reports its error
        // once instead of every test failing on digests.
        QVERIFY2(HashDll::instance().isLoaded(), qPrintable(HashDll::instance().errorString()));
    }

    // Each row pairs a command with a substring its response must contain; the APN row carries an
    // inner quote yet still expects OK, while a three-part address and a non-numeric lease must
    // give ERROR.
    void answersTheRouterContract_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("relied");

        const QString ok = QStringLiteral("OK");
        QTest::newRow("eth address") << "eth 0 ipaddr \"192.168.0.50\"" << ok;
        QTest::newRow("eth mask") << "eth 0 mask \"255.255.255.0\"" << ok;
        QTest::newRow("dhcp ipmin") << "dhcp 0 ipmin \"192.168.0.100\"" << ok;
        QTest::newRow("dhcp range") << "dhcp 0 IPrange \"20\"" << ok;
        QTest::newRow("dhcp mask") << "dhcp 0 mask \"255.255.255.0\"" << ok;
        QTest::newRow("dhcp gateway") << "dhcp 0 gateway \"192.168.0.2\"" << ok;
        QTest::newRow("dhcp dns") << "dhcp 0 DNS \"192.168.0.2\"" << ok;
        QTest::newRow("dhcp lease") << "dhcp 0 lease \"60\"" << ok;
        QTest::newRow("apn with a quote") << "modemcc 0 apn \"web\"x\"" << ok;
        QTest::newRow("pin") << "modemcc 0 pin \"1234\"" << ok;
        QTest::newRow("ppp user") << "ppp 1 username \"!\"" << ok;
        QTest::newRow("ppp password") << "ppp 1 password \"!\"" << ok;
        QTest::newRow("muxon") << "muxon" << ok;
        QTest::newRow("aodion on") << "ppp 1 aodion on" << ok;
        QTest::newRow("route ppp") << "def_route 0 ll_ent ppp" << ok;
        QTest::newRow("aodion off") << "ppp 1 aodion off" << ok;
        QTest::newRow("route none") << "def_route 0 ll_ent !" << ok;
        QTest::newRow("deactivate") << "ppp 1 deact_rq" << ok;
        QTest::newRow("ppp address") << "ppp 1 ipaddr 0.0.0.0" << ok;
        QTest::newRow("save") << "config 0 save"
                              << "Power Up Profile:";
        QTest::newRow("fattr") << "fattr -r config.da0" << ok;
        QTest::newRow("copy factory file") << "copy config.fac config.da0" << ok;
        QTest::newRow("AT") << "AT"
                            << "\r\n";
        QTest::newRow("ppp status, GPRS off") << "ppp 1 status"
                                              << "IP Address: 0.0.0.0\r";
        QTest::newRow("signal") << "modemcc 0 ?"
                                << "Signal: -75 ";
        QTest::newRow("SIM ready") << "modemstat ?"
                                   << "SIM status: Ready";
        QTest::newRow("unknown command") << "frobnicate"
                                         << "ERROR";
        QTest::newRow("bad address refused") << "eth 0 ipaddr \"192.168.0\""
                                             << "ERROR";
        QTest::newRow("bad lease refused") << "dhcp 0 lease \"soon\""
                                           << "ERROR";
    }

    void answersTheRouterContract()
    {
        QFETCH(QString, command);
        QFETCH(QString, relied);
        Probe probe(quick());
        const QString response = probe.command(command);
        // The response is printed on failure; for OK rows it must also hold no ERROR, since a
        // mixed answer would still contain OK.
        QVERIFY2(response.contains(relied), qPrintable(response));
        if (relied == QLatin1String("OK"))
            QVERIFY(!response.contains(QLatin1String("ERROR")));
        // Without unicastReplies the unit answers by broadcast on port 7477, not to the sender.
        QCOMPARE(probe.lastHost, QHostAddress(QHostAddress::Broadcast));
        QCOMPARE(probe.lastPort, quint16(7477));
    }

    // An empty serial field reaches every unit; the digest is only checked while pcMac is set, so
    // the last row is answered despite signing with the wrong MAC.
    void answersQueriesAddressedToIt_data()
    {
        QTest::addColumn<QByteArray>("serialField");
        QTest::addColumn<QByteArray>("signingMac");
        QTest::addColumn<bool>("checksDigest");
        QTest::addColumn<bool>("answers");

        const QByteArray wrongMac = QByteArray::fromHex("020000000099");
        QTest::newRow("all units") << QByteArray() << kPcMac << true << true;
        QTest::newRow("its serial") << QByteArray("20070001") << kPcMac << true << true;
        QTest::newRow("another serial") << QByteArray("20070002") << kPcMac << true << false;
        QTest::newRow("wrong digest") << QByteArray() << wrongMac << true << false;
        QTest::newRow("any digest without a PC MAC") << QByteArray() << wrongMac << false << true;
    }

    void answersQueriesAddressedToIt()
    {
        QFETCH(QByteArray, serialField);
        QFETCH(QByteArray, signingMac);
        QFETCH(bool, checksDigest);
        QFETCH(bool, answers);
        SimUnitBehaviour behaviour = quick();
        // Resetting pcMac turns the digest check off for this unit.
        if (!checksDigest)
            behaviour.pcMac.reset();
        Probe probe(behaviour);

        probe.request(serialField, Zing::Query, {}, signingMac);
        const auto identities = probe.identities();
        QCOMPARE(identities.size(), answers ? 1 : 0);
        if (answers) {
            QCOMPARE(identities.at(0).MAC, identity().mac);
            QCOMPARE(identities.at(0).serial, QStringLiteral("20070001"));
            QCOMPARE(identities.at(0).ip, QStringLiteral("192.168.0.2"));
            QCOMPARE(identities.at(0).unitId, identity().unitId);
            QVERIFY(identities.at(0).modelId.startsWith(QLatin1String("KV5300")));
        }
        // Exactly one wrong-digest log line only when the signing MAC differs and the check is on;
        // the "another serial" row is signed correctly, so it is ignored without that line.
        QCOMPARE(probe.log.filter(QStringLiteral("wrong digest")).size(),
                 signingMac != kPcMac && checksDigest ? 1 : 0);
    }

    void repliesByUnicastWhenAsked()
    {
        SimUnitBehaviour behaviour = quick();
        // With this switch the reply goes to the requester's address (kPc) instead of broadcast.
        behaviour.unicastReplies = true;
        Probe probe(behaviour);
        probe.command(QStringLiteral("AT"));
        QCOMPARE(probe.lastHost, kPc);
    }

    // Trace: .60 is set and saved, .70 only set; reboot gives no response and the unit is down, so
    // even AT is unanswered; after coming back, both the running state and the identity query show
    // the saved .60, not .70.
    void rebootKeepsOnlyWhatWasSaved()
    {
        Probe probe(quick());
        probe.command(QStringLiteral("eth 0 ipaddr \"192.168.0.60\""));
        probe.command(QStringLiteral("config 0 save"));
        probe.command(QStringLiteral("eth 0 ipaddr \"192.168.0.70\""));
        QCOMPARE(probe.command(QStringLiteral("reboot")), QString());
        QVERIFY(!probe.unit.isUp());
        QCOMPARE(probe.command(QStringLiteral("AT")), QString());

        EventWait up(5s);
        up.wakeOn(&probe.unit, &Kv5300Unit::stateChanged);
        // Wakes on each state change and finishes once the unit reports up, or fails after 5 s.
        QVERIFY(up.until([&] { return probe.unit.isUp(); }));
        QVERIFY(probe.command(QStringLiteral("AT")).contains(QLatin1String("\r\n")));
        QCOMPARE(probe.unit.running().ethIp, QStringLiteral("192.168.0.60"));
        probe.sent.clear();
        probe.request({}, Zing::Query, {});
        QCOMPARE(probe.identities().value(0).ip, QStringLiteral("192.168.0.60"));

        // Back to the factory file: after the next reboot nothing of it is left.
        QVERIFY(probe.command(QStringLiteral("copy config.fac config.da0")).contains("OK"));
        // The unit goes down at once on reboot (as checked after the first one), so the wait below
        // cannot succeed before the reboot has happened.
        probe.command(QStringLiteral("reboot"));
        QVERIFY(up.until([&] { return probe.unit.isUp(); }));
        QCOMPARE(probe.unit.running().ethIp, identity().ip);
        QCOMPARE(probe.unit.reboots(), 2);
    }

    void gprsLinkComesUpAfterItsDelay()
    {
        Probe probe(quick());
        probe.command(QStringLiteral("ppp 1 aodion on"));
        QVERIFY(probe.command(QStringLiteral("ppp 1 status"))
                    .contains(QLatin1String("IP Address: 0.0.0.0\r")));
        EventWait link(5s);
        link.wakeOn(&probe.unit, &Kv5300Unit::stateChanged);
        QVERIFY(link.until([&] { return probe.unit.linkUp(); }));
        const QString status = probe.command(QStringLiteral("ppp 1 status"));
        QVERIFY(status.contains(QLatin1String("IP Address: 10.")));
        QVERIFY(!status.contains(QLatin1String("0.0.0.0")));

        QVERIFY(probe.command(QStringLiteral("ppp 1 aodion off")).contains("OK"));
        QVERIFY(probe.command(QStringLiteral("ppp 1 status")).contains(QLatin1String("Idle")));
    }

    void simStates_data()
    {
        // The enum travels through the data table as an int and is cast back to SimSimState in the
        // test.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("status");
        QTest::newRow("PIN") << int(SimSimState::Pin) << "SIM PIN";
        QTest::newRow("PUK") << int(SimSimState::Puk) << "SIM PUK";
        QTest::newRow("not ready") << int(SimSimState::NotReady) << "SIM status: Not Ready";
    }

    void simStates()
    {
        QFETCH(int, state);
        QFETCH(QString, status);
        SimUnitBehaviour behaviour = quick();
        behaviour.simState = SimSimState(state);
        Probe probe(behaviour);
        QVERIFY(probe.command(QStringLiteral("modemstat ?")).contains(status));
        // Without a ready SIM there is no GPRS link.
        probe.command(QStringLiteral("ppp 1 aodion on"));
        // 400 ms is twice quick()'s link delay, so a ready SIM would have brought the link up by
        // now.
        QTest::qWait(400);
        QVERIFY(!probe.unit.linkUp());
    }

    void switchesAndDelays()
    {
        // One unit with every switch: a refused command answers ERROR and changes nothing, a
        // silent one answers nothing and takes no effect, a late one answers only after 300 ms, a
        // present DHCP server answers after 200 ms, and a split save comes as two responses.
        SimUnitBehaviour behaviour = quick();
        behaviour.refuse << QStringLiteral("eth 0 ipaddr");
        behaviour.silent << QStringLiteral("muxon");
        behaviour.late << SimLateAnswer{QStringLiteral("AT"), 300ms};
        behaviour.splitSave = true;
        behaviour.dhcpServerPresent = true;
        behaviour.dhcpDelay = 200ms;
        Probe probe(behaviour);

        QCOMPARE(probe.command(QStringLiteral("eth 0 ipaddr \"192.168.0.9\"")),
                 QStringLiteral("ERROR\r\n"));
        QCOMPARE(probe.unit.running().ethIp, identity().ip);
        QCOMPARE(probe.command(QStringLiteral("muxon")), QString());
        QVERIFY(!probe.unit.running().mux);

        QCOMPARE(probe.command(QStringLiteral("AT")), QString());
        // The late answer is the only datagram expected after the AT command cleared sent, so
        // exactly one OK must arrive.
        QVERIFY(probe.waitForSent(1));
        QCOMPARE(probe.responses(), QStringList{QStringLiteral("\r\nOK\r\n")});

        QCOMPARE(probe.command(QStringLiteral("dhcpcli discover eth 0")), QString());
        QVERIFY(probe.waitForSent(1));
        QVERIFY(probe.responses().value(0).contains(QLatin1String("DHCP server discovered")));

        probe.command(QStringLiteral("config 0 save"));
        // Reads every response the save produced without waiting; with splitSave there are two,
        // and only the second carries the profile line.
        const QStringList save = probe.responses();
        QCOMPARE(save.size(), 2);
        QVERIFY(!save.at(0).contains(QLatin1String("Power Up Profile:")));
        QVERIFY(save.at(1).contains(QLatin1String("Power Up Profile:")));
    }

    void noDhcpServerIsNotMistakenForOne()
    {
        Probe probe(quick());
        // With quick() no DHCP server is present; the discover still gets an answer, but it must
        // not claim a discovery in any letter case.
        probe.command(QStringLiteral("dhcpcli discover eth 0"));
        QVERIFY(probe.waitForSent(1));
        QVERIFY(!probe.responses().value(0).contains(QLatin1String("DHCP server discovered"),
                                                     Qt::CaseInsensitive));
    }

    // After a save the state file must be unreadable by group and others, neither file nor log may
    // hold the PIN or password, the APN is kept as given, and the two secrets are stored as
    // SimSecretDigest of their values.
    void secretsNeverInTheClear()
    {
        QTemporaryDir dir;
        const QString stateFile = dir.filePath(QStringLiteral("unit.json"));
        Probe probe(quick());
        probe.unit.setStateFile(stateFile);
        probe.command(QStringLiteral("modemcc 0 pin \"4711\""));
        probe.command(QStringLiteral("ppp 1 password \"pa55word\""));
        probe.command(QStringLiteral("modemcc 0 apn \"internet\""));
        probe.command(QStringLiteral("config 0 save"));

        QFile file(stateFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        const QByteArray state = file.readAll();
        const QByteArray log = probe.log.join('\n').toUtf8();
        for (const QByteArray& text : {state, log}) {
            QVERIFY(!text.contains("4711"));
            QVERIFY(!text.contains("pa55word"));
        }
        const QJsonObject saved = QJsonDocument::fromJson(state).object()["saved"].toObject();
        QCOMPARE(saved["apn"].toString(), QStringLiteral("internet"));
        QCOMPARE(saved["pin"].toString(), SimSecretDigest(QStringLiteral("4711")));
        QCOMPARE(saved["pppPassword"].toString(), SimSecretDigest(QStringLiteral("pa55word")));
    }

    // However a PIN or password command is written, the log keeps only its name.
    void secretsMaskedInTheLog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("secret");
        QTest::newRow("PIN in quotes") << "modemcc 0 pin \"4711\""
                                       << "4711";
        QTest::newRow("PIN without quotes") << "modemcc 0 pin 4711"
                                            << "4711";
        QTest::newRow("password without quotes, odd case and spacing") << "PPP  1 Password pa55word"
                                                                       << "pa55word";
        QTest::newRow("password with text before its quote") << "ppp 1 password pa55\"word\""
                                                             << "pa55";
    }

    // The log must show the quoted mask even for commands written without quotes; in the last row
    // only the text before the quote is checked as the secret.
    void secretsMaskedInTheLog()
    {
        QFETCH(QString, command);
        QFETCH(QString, secret);
        Probe probe(quick());
        probe.command(command);
        const QString log = probe.log.join('\n');
        QVERIFY2(!log.contains(secret), qPrintable(log));
        QVERIFY(log.contains(QLatin1String("\"********\"")));
    }
};

QTEST_GUILESS_MAIN(TestKv5300Unit)
#include "tst_kv5300unit.moc"
