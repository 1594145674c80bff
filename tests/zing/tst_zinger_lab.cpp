// The transceiver on real sockets, in namespaces of this test: a PC with a
// unit LAN (192.168.0.0/24) and a second LAN that holds its default route, a
// capturing socket as one unit and kv5300-sim as another.

#include "LabNet.h"
#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "zing/HashDll.h"
#include "zing/ZingDatagram.h"
#include "zing/clsZinger.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using namespace std::chrono_literals;

namespace
{

// The PC's address and the MAC given to lan0 in initTestCase. Capture ignores other senders, and
// the simulator is given the same MAC through --pc-mac.
const QHostAddress kPc(QStringLiteral("192.168.0.1"));
const QByteArray kPcMac = QByteArray::fromHex("020000000001");
// Passed to kv5300-sim with --serial and expected back as the serial in its identity answer.
const QString kSimSerial = QStringLiteral("20070003");

// A unit that only listens on port 7477 and notes what the PC sends; it can
// answer every datagram at once with an "OK" response.
class Capture : public QObject
{
public:
    struct Seen {
        // Milliseconds since open(), used to measure the gap between a datagram and its repeat.
        qint64 atMs;
        QByteArray datagram;
    };

    // The clock starts here, so every atMs counts from the moment the socket opened. The result is
    // that of the bind, which fails if port 7477 is already held in this namespace.
    bool open()
    {
        connect(&mSocket, &QUdpSocket::readyRead, this, [this] { read(); });
        mClock.start();
        return mSocket.bind(QHostAddress::AnyIPv4, 7477);
    }

    // Called at the start of each test to forget earlier arrivals and to choose whether to answer
    // them.
    void reset(bool answer)
    {
        seen.clear();
        mAnswer = answer;
    }

    QList<Seen> seen;

private:
    void read()
    {
        // Drains every pending datagram on each readyRead, so a burst that arrives together is
        // neither lost nor delayed.
        while (mSocket.hasPendingDatagrams()) {
            const QNetworkDatagram arrival = mSocket.receiveDatagram();
            if (arrival.senderAddress() != kPc)
                continue; // the simulator's answers
            seen.append({mClock.elapsed(), arrival.data()});
            if (mAnswer) {
                // The reply is "\r", a Response record holding "OK\r\n", a zero byte, then 16 zero
                // bytes where a signed datagram carries its digest. It goes back to the sender's
                // own port.
                QByteArray reply("\r");
                Zing::AppendRecordBytes(reply, Zing::Response, "OK\r\n");
                reply += '\0' + QByteArray(16, '\0');
                mSocket.writeDatagram(reply, arrival.senderAddress(),
                                      quint16(arrival.senderPort()));
            }
        }
    }

    QUdpSocket mSocket;
    QElapsedTimer mClock;
    bool mAnswer = false;
};

} // namespace

class TestZingerLab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        KV_SKIP_UNLESS_LAB();
        QVERIFY2(HashDll::instance().isLoaded(), qPrintable(HashDll::instance().errorString()));
        mLab = std::make_unique<LabNet>();
        mPcHost = mLab->addHost(QStringLiteral("pc"));
        const QString unitHost = mLab->addHost(QStringLiteral("u1"));
        const QString simHost = mLab->addHost(QStringLiteral("sim"));
        const QString units = mLab->addLan(QStringLiteral("units"));
        const QString other = mLab->addLan(QStringLiteral("wan"));
        mLab->attach(mPcHost, units, QStringLiteral("lan0"), QStringLiteral("02:00:00:00:00:01"),
                     {QStringLiteral("192.168.0.1/24")});
        mLab->attach(mPcHost, other, QStringLiteral("wan0"), {}, {QStringLiteral("10.77.0.1/24")});
        // A limited broadcast follows the default route unless told otherwise.
        QCOMPARE(mLab->run(mPcHost, {QStringLiteral("ip"), QStringLiteral("route"),
                                     QStringLiteral("add"), QStringLiteral("default"),
                                     QStringLiteral("via"), QStringLiteral("10.77.0.254")}),
                 0);
        mLab->attach(unitHost, units, QStringLiteral("eth0"), {},
                     {QStringLiteral("192.168.0.2/24")});
        mLab->attach(simHost, units, QStringLiteral("eth0"), QStringLiteral("02:00:00:00:00:03"),
                     {QStringLiteral("192.168.0.3/24")});
        mLab->start(simHost, {qEnvironmentVariable("KV_BIN_DIR") + QStringLiteral("/kv5300-sim"),
                              QStringLiteral("--serial"), kSimSerial, QStringLiteral("--pc-mac"),
                              QStringLiteral("02:00:00:00:00:01")});
        {
            // The inner scope leaves u1's namespace before the PC's is entered. Capture's socket
            // stays bound where it was created.
            const auto inside = mLab->enter(unitHost);
            QVERIFY(mCapture.open());
        }
        const auto inside = mLab->enter(mPcHost);
        // Read inside the PC's namespace, where lan0 exists; this is the index that aims the
        // broadcasts at the unit LAN.
        mUnitLanIndex = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lan0"));
        QVERIFY(mUnitLanIndex > 0);
    }

    void init()
    {
        // Every test runs inside the PC's namespace, with a default-built transceiver aimed at
        // lan0 by interface index.
        mInside = mLab->enter(mPcHost);
        mPrompts = ScriptedPrompts();
        Prompts::install(&mPrompts);
        mZinger = std::make_unique<clsZinger>();
        mZinger->SetMac(entry(kPcMac, mUnitLanIndex));
    }

    void cleanup()
    {
        // The transceiver closes while still inside the PC's namespace, and the namespace is left
        // afterwards.
        mZinger.reset();
        mInside.reset();
        Prompts::install(nullptr);
        ResetProgramEnd();
    }

    void queryGoesOutTwice()
    {
        // Without answers, the query goes out exactly twice within 1.5 s, as identical signed
        // datagrams at least 450 ms apart.
        mCapture.reset(false);
        mZinger->SendQuery(QString());
        PauseProcessingEvents(1500ms);

        QCOMPARE(mCapture.seen.size(), 2);
        const QByteArray body("\r\x01\x00\x00\x00", 5);
        QCOMPARE(mCapture.seen.at(0).datagram, body + HashDll::instance().digestOf(body, kPcMac));
        QCOMPARE(mCapture.seen.at(1).datagram, mCapture.seen.at(0).datagram);
        QVERIFY(mCapture.seen.at(1).atMs - mCapture.seen.at(0).atMs >= 450);
    }

    void commandIsResentOnlyWithoutAnswer_data()
    {
        // One row expects a single send because Capture answers at once. The other expects the
        // repeat, although the PC's own echo arrives.
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("sends");
        // Linux hands our own broadcast back to our socket at once; the
        // resend must still happen.
        QTest::newRow("no answer, only our own echo") << false << 2;
        QTest::newRow("answered within the first second") << true << 1;
    }

    void commandIsResentOnlyWithoutAnswer()
    {
        QFETCH(bool, answer);
        QFETCH(int, sends);
        mCapture.reset(answer);
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("12345"), {QStringLiteral("config 0 save")}));
        PauseProcessingEvents(2500ms);

        QCOMPARE(mCapture.seen.size(), sends);
        // A resend is a byte-identical copy sent no less than 900 ms after the first datagram.
        if (sends == 2) {
            QCOMPARE(mCapture.seen.at(1).datagram, mCapture.seen.at(0).datagram);
            QVERIFY(mCapture.seen.at(1).atMs - mCapture.seen.at(0).atMs >= 900);
        }
    }

    void shortMacSignsWithSpaces_data()
    {
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QByteArray>("signingMac");
        QTest::newRow("4 bytes") << QByteArray::fromHex("02000000") << QByteArray(6, ' ');
        QTest::newRow("6 bytes") << kPcMac << kPcMac;
    }

    void shortMacSignsWithSpaces()
    {
        QFETCH(QByteArray, mac);
        QFETCH(QByteArray, signingMac);
        mZinger->SetMac(entry(mac, mUnitLanIndex));
        mCapture.reset(true);
        QVERIFY(mZinger->SendZingCmds(QStringLiteral("77"), {QStringLiteral("AT")}));
        PauseProcessingEvents(500ms);

        // The last 16 bytes are taken as the digest and the rest as its body, so only the key used
        // for signing is checked.
        QCOMPARE(mCapture.seen.size(), 1);
        const QByteArray& datagram = mCapture.seen.at(0).datagram;
        const QByteArray body = datagram.left(datagram.size() - 16);
        QCOMPARE(datagram.right(16).toHex(),
                 HashDll::instance().digestOf(body, signingMac).toHex());
    }

    void unitFoundOnTheChosenLan_data()
    {
        QTest::addColumn<bool>("throughChosenAdapter");
        QTest::addColumn<bool>("found");
        QTest::newRow("out of the chosen adapter") << true << true;
        QTest::newRow("where the default route goes") << false << false;
    }

    void unitFoundOnTheChosenLan()
    {
        QFETCH(bool, throughChosenAdapter);
        QFETCH(bool, found);
        // Index 0 leaves the limited broadcast to the default route via wan0, so the simulator
        // never hears it. One attempt then suffices; the found case tries up to 10 times for 2 s
        // each.
        mZinger->SetMac(entry(kPcMac, throughChosenAdapter ? mUnitLanIndex : 0));
        QSignalSpy identities(mZinger.get(), &clsZinger::ZingIDResponse);
        // The simulator may still be starting: ask again a few times.
        for (int attempt = 0; attempt < (found ? 10 : 1) && identities.isEmpty(); ++attempt) {
            mZinger->SendQuery(QString());
            EventWait wait(2s);
            wait.wakeOn(mZinger.get(), &clsZinger::ZingIDResponse);
            wait.until([&] { return !identities.isEmpty(); });
        }
        QCOMPARE(!identities.isEmpty(), found);
        if (found) {
            QCOMPARE(identities.at(0).at(1).toString(), kSimSerial);
            QCOMPARE(identities.at(0).at(2).toString(), QStringLiteral("192.168.0.3"));
            // The simulator answers with the serial it was started with, its own address and lan
            // MAC.
            QCOMPARE(identities.at(0).at(0).toByteArray(), QByteArray::fromHex("020000000003"));
        }
    }

    // Ends the program; cleanup() lets the next test wait again.
    void portHeldElsewhereEndsTheProgram()
    {
        // Another program holds 7477 with ShareAddress and ReuseAddressHint, and the transceiver
        // still gives up with the critical prompt and ends the program.
        QUdpSocket otherProgram;
        QVERIFY(otherProgram.bind(QHostAddress::AnyIPv4, 7477,
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        mZinger->SendQuery(QString());

        QVERIFY(ProgramIsEnding());
        QCOMPARE(mPrompts.shown.size(), 1);
        QCOMPARE(mPrompts.shown.at(0).text,
                 QStringLiteral("It appears that port 7477 is in use, therefore the wizard "
                                "cannot continue."));
        QCOMPARE(mPrompts.shown.at(0).icon, PromptIcon::Critical);
    }

private:
    static AdapterEntry entry(const QByteArray& mac, int interfaceIndex)
    {
        auto adapter = std::make_shared<CAdapter>();
        adapter->InterfaceIndex = interfaceIndex;
        // Unlike the in-process helper, this also sets the adapter's IP to the PC's unit-LAN
        // address.
        adapter->IPAddress = kPc.toString();
        adapter->SetPhysAddr(int(mac.size()), mac);
        return AdapterEntry{mac, adapter};
    }

    std::unique_ptr<LabNet> mLab;
    QString mPcHost;
    int mUnitLanIndex = 0;
    Capture mCapture;
    // Kept for the length of one test and reset in cleanup() after the transceiver is gone.
    std::unique_ptr<LabNet::Inside> mInside;
    ScriptedPrompts mPrompts;
    std::unique_ptr<clsZinger> mZinger;
};

QTEST_GUILESS_MAIN(TestZingerLab)
#include "tst_zinger_lab.moc"
