// The transceiver on the in-process LAN: the bytes it signs and sends, the
// events simulated units raise through it, and its failure paths. The send
// schedule on real sockets is tested in tst_zinger_lab.

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "sim/Kv5300Unit.h"
#include "sim/SimulatedLan.h"
#include "sim/SimulatedZingTransport.h"
#include "zing/HashDll.h"
#include "zing/clsZinger.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

// Builds what clsZinger::SetMac takes: a shared CAdapter carrying the interface index and the
// physical address at the array's own length, so a test can hand over 4, 6 or 8 bytes.
AdapterEntry adapterEntry(const QByteArray& mac, int interfaceIndex)
{
    auto adapter = std::make_shared<CAdapter>();
    adapter->InterfaceIndex = interfaceIndex;
    adapter->SetPhysAddr(int(mac.size()), mac);
    return AdapterEntry{mac, adapter};
}

} // namespace

class TestZinger : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh LAN, prompt script and transceiver. The raw transport pointer is
    // taken before the unique_ptr moves into clsZinger, so tests can still check binding and raise
    // socket errors on it.
    void init()
    {
        // Assigning a new ScriptedPrompts clears whatever the previous test recorded in `shown`.
        mPrompts = ScriptedPrompts();
        Prompts::install(&mPrompts);
        mLan = std::make_unique<SimulatedLan>();
        auto transport = mLan->createTransport();
        mTransport = static_cast<SimulatedZingTransport*>(transport.get());
        mZinger = std::make_unique<clsZinger>(std::move(transport), ZingEndpoints{});
    }

    // The transceiver goes before the LAN it was created from. Resetting the program end lets the
    // next test send and wait again after a test that ended the program.
    void cleanup()
    {
        mZinger.reset();
        mLan.reset();
        Prompts::install(nullptr);
        ResetProgramEnd();
    }

    // With no MAC set, or with a 4-byte MAC, the digest is keyed with six spaces. A 6-byte MAC is
    // used as given, and an 8-byte one signs with its first six bytes, which equal `mac`.
    void signsWithTheChosenMac_data()
    {
        QTest::addColumn<QByteArray>("adapterMac");
        QTest::addColumn<bool>("setMac");
        QTest::addColumn<QByteArray>("signingMac");

        const QByteArray mac = QByteArray::fromHex("000c29abcdef");
        QTest::newRow("no MAC set yet") << QByteArray() << false << QByteArray(6, ' ');
        QTest::newRow("adapter MAC") << mac << true << mac;
        QTest::newRow("4-byte MAC signs with spaces")
            << QByteArray::fromHex("01020304") << true << QByteArray(6, ' ');
        QTest::newRow("8-byte MAC signs with its first 6")
            << QByteArray::fromHex("000c29abcdef0102") << true << mac;
    }

    void signsWithTheChosenMac()
    {
        QFETCH(QByteArray, adapterMac);
        QFETCH(bool, setMac);
        QFETCH(QByteArray, signingMac);
        if (setMac)
            mZinger->SetMac(adapterEntry(adapterMac, 3));

        // The command goes out before the query, so sent.at(0) is the command and entries 1 and 2
        // are the query sent twice.
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("12345"), {QStringLiteral("config 0 save")}));
        mZinger->SendQuery(QString());

        // The explicit length of 24 keeps the embedded zero bytes. Splitting the literal stops the
        // escape \x0e from reading the "c" of "config" as another hex digit. The count is 5 + 1 +
        // 3 + 13 + 2 = 24.
        const QByteArray command("12345\r\x03\x00\x0e"
                                 "config 0 save\r\x00",
                                 24);
        const QByteArray query("\r\x01\x00\x00\x00", 5);
        const auto& sent = mLan->sent();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).datagram.toHex(),
                 (command + HashDll::instance().digestOf(command, signingMac)).toHex());
        // 21 bytes: the 5-byte query body followed by a 16-byte digest.
        QCOMPARE(sent.at(1).datagram.size(), 21);
        QCOMPARE(sent.at(1).datagram.toHex(),
                 (query + HashDll::instance().digestOf(query, signingMac)).toHex());
        QCOMPARE(sent.at(2).datagram, sent.at(1).datagram);
        for (const auto& datagram : sent) {
            QCOMPARE(datagram.host, QHostAddress(QHostAddress::Broadcast));
            QCOMPARE(datagram.port, quint16(7477));
            // Without SetMac every datagram carries interface index 0. With SetMac each one
            // carries the chosen adapter's index, here 3.
            QCOMPARE(datagram.interfaceIndex, setMac ? 3 : 0);
        }
    }

    // The identity fields come through the ZingIDResponse arguments: 0 is the MAC, 1 the serial, 2
    // the IP, 3 the unit id and 5 the model text. The padded model id and the unit id with CR LF
    // check that whitespace and control characters reach the event as they were.
    void unitsAnswerThroughTheEvents()
    {
        SimUnitIdentity first;
        first.serial = QStringLiteral("20070001");
        first.mac = QByteArray::fromHex("0050c2000001");
        first.ip = QStringLiteral("192.168.0.2");
        first.modelId = QStringLiteral("\t kv5300 \x01");
        SimUnitIdentity second = first;
        second.serial = QStringLiteral("20070002");
        second.ip = QStringLiteral("0.0.0.0");
        second.unitId = QStringLiteral("  spare unit\r\n");
        mLan->addUnit(first);
        mLan->addUnit(second);
        QSignalSpy identities(mZinger.get(), &clsZinger::ZingIDResponse);
        QSignalSpy responses(mZinger.get(), &clsZinger::ZingCMDResponse);

        mZinger->SendQuery(QString());
        EventWait identitiesWait(2s);
        identitiesWait.wakeOn(mZinger.get(), &clsZinger::ZingIDResponse);
        // The result of until() is not checked here; a time-out shows up as a wrong count in the
        // next comparison.
        identitiesWait.until([&] { return identities.size() >= 4; });
        // Both units answer both query datagrams.
        QCOMPARE(identities.size(), 4);
        QCOMPARE(identities.at(0).at(0).toByteArray(), first.mac);
        QCOMPARE(identities.at(0).at(1).toString(), first.serial);
        QCOMPARE(identities.at(0).at(2).toString(), first.ip);
        QVERIFY(identities.at(0).at(5).toString().startsWith(first.modelId));
        QCOMPARE(identities.at(1).at(1).toString(), second.serial);
        QCOMPARE(identities.at(1).at(2).toString(), QStringLiteral("0.0.0.0"));
        QCOMPARE(identities.at(1).at(3).toString(), second.unitId);

        // The command is addressed by the second unit's serial. ZingCMDResponse then carries that
        // serial in argument 0 and the answer text in argument 1.
        QVERIFY(mZinger->SendZingCmds(second.serial, {QStringLiteral("AT")}));
        EventWait responseWait(2s);
        responseWait.wakeOn(mZinger.get(), &clsZinger::ZingCMDResponse);
        QVERIFY(responseWait.until([&] { return !responses.isEmpty(); }));
        QCOMPARE(responses.at(0).at(0).toString(), second.serial);
        QCOMPARE(responses.at(0).at(1).toString(), QStringLiteral("\r\nOK\r\n"));
    }

    // An empty command list still binds the transport and reports success, but puts nothing on the
    // LAN.
    void noCommandsRebindsButSendsNothing()
    {
        QVERIFY(!mTransport->isBound());
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("1"), {}));
        QVERIFY(mTransport->isBound());
        QVERIFY(mLan->sent().isEmpty());
    }

    // The first send leaves its own broadcast echo queued. The empty exchange rebinds, so that
    // echo is dropped and nothing is heard within 100 ms. The third send's echo arrives within 2
    // s, which shows the rebound socket still receives.
    void whatWaitsInTheSocketIsLostWithARebind()
    {
        QSignalSpy heard(mTransport, &ZingTransport::datagramReceived);
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("1"), {QStringLiteral("AT")}));
        // Our own echo now waits in the socket; the next exchange rebinds.
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("1"), {}));
        QTest::qWait(100);
        QVERIFY(heard.isEmpty());

        QVERIFY(mZinger->SendZingCmds(QStringLiteral("1"), {QStringLiteral("AT")}));
        QVERIFY(heard.wait(2000));
    }

    void socketErrorIsShown()
    {
        // The prompt shows the error text followed by the code, with no icon, and the program
        // keeps running.
        mTransport->raiseSocketError(7, QStringLiteral("Network unreachable"));
        QCOMPARE(mPrompts.shown.size(), 1);
        QCOMPARE(mPrompts.shown.at(0).text,
                 QStringLiteral("Winsock Error: Network unreachable : 7"));
        QCOMPARE(mPrompts.shown.at(0).icon, PromptIcon::None);
        QVERIFY(!ProgramIsEnding());
    }

    void tooLongDatagramIsRefusedNotCut()
    {
        // A 32767-character command is refused whole: lastError names the length and nothing is
        // sent. The next short command still sends exactly one datagram.
        QVERIFY(!mZinger->SendZingCmds(QStringLiteral("1"), {QString(32767, QLatin1Char('x'))}));
        QVERIFY(mZinger->lastError().contains(QLatin1String("32767")));
        QVERIFY(mLan->sent().isEmpty());
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("1"), {QStringLiteral("AT")}));
        QCOMPARE(mLan->sent().size(), 1);
    }

    // The two below end the program; cleanup() lets the next test wait again.
    void portInUseEndsTheProgram()
    {
        // A second transport from the same simulated LAN holds port 7477, so the transceiver's own
        // bind fails on the next exchange.
        auto other = mLan->createTransport();
        QVERIFY(other->bind(QHostAddress::AnyIPv4, 7477, nullptr));

        mZinger->SendQuery(QString());
        QVERIFY(ProgramIsEnding());
        QCOMPARE(mPrompts.shown.size(), 1);
        QCOMPARE(mPrompts.shown.at(0).text,
                 QStringLiteral("It appears that port 7477 is in use, therefore the wizard "
                                "cannot continue."));
        QCOMPARE(mPrompts.shown.at(0).icon, PromptIcon::Critical);
        QCOMPARE(mPrompts.shown.at(0).buttons, PromptButtons::Ok);
        QVERIFY(mLan->sent().isEmpty());
    }

    void nothingIsSentOnceTheProgramEnds()
    {
        // The send succeeds and puts out one datagram. After EndProgram no resend follows within
        // 1300 ms, a query sends nothing, and SendZingCmds returns false.
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("999"), {QStringLiteral("AT")}));
        EndProgram();
        // Past the resend time; QTest's wait keeps running after the end.
        QTest::qWait(1300);
        QCOMPARE(mLan->sent().size(), 1);
        mZinger->SendQuery(QString());
        QVERIFY(!mZinger->SendZingCmds(QStringLiteral("999"), {QStringLiteral("AT")}));
        QCOMPARE(mLan->sent().size(), 1);
    }

private:
    ScriptedPrompts mPrompts;
    std::unique_ptr<SimulatedLan> mLan;
    // Non-owning; it points at the transport handed to mZinger in init().
    SimulatedZingTransport* mTransport = nullptr;
    std::unique_ptr<clsZinger> mZinger;
};

QTEST_GUILESS_MAIN(TestZinger)
#include "tst_zinger.moc"
