/*
 * Tests the address helpers and the ping call against a simulated echo service that is installed
 * anew for each test function. Rows name a host, a payload and how the simulation answers, and the
 * test checks both the returned result and the one request, if any, that reached the simulation.
 * Addresses travel as 32-bit values whose bytes lie in network order, built from the row's raw
 * bytes by fromBytes.
 */
#include "pcnet/PingHost.h"
#include "pcnet/SimulatedIcmpEcho.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace
{

// Copies the four bytes exactly as they lie in memory, so the value keeps network order whatever
// the host's byte order is; every row supplies exactly four bytes.
quint32 fromBytes(const QByteArray& networkOrderBytes)
{
    quint32 address = 0;
    std::memcpy(&address, networkOrderBytes.constData(), sizeof address);
    return address;
}

} // namespace

class TstPingHost : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh simulation for each test function means no answer or recorded request carries
        // over from an earlier row.
        mEcho = std::make_unique<SimulatedIcmpEcho>();
        IcmpEcho::install(mEcho.get());
    }
    // Uninstalling here keeps the installed pointer from outliving the simulation, which the next
    // init replaces and the destructor frees.
    void cleanup() { IcmpEcho::install(nullptr); }

    void ipToString_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("private") << QByteArray::fromHex("C0A8010A") << "192.168.1.10";
        QTest::newRow("loopback") << QByteArray::fromHex("7F000001") << "127.0.0.1";
        QTest::newRow("zero") << QByteArray::fromHex("00000000") << "0.0.0.0";
        QTest::newRow("broadcast") << QByteArray::fromHex("FFFFFFFF") << "255.255.255.255";
    }
    void ipToString()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ModVel::IPToString(fromBytes(bytes)), text);
    }

    // Only texts that never reach a name server: dotted addresses are read
    // by the resolver itself, and texts that cannot be host names are refused
    // before it.
    void resolveHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("dotted") << "192.168.1.10" << QByteArray::fromHex("C0A8010A");
        QTest::newRow("broadcast") << "255.255.255.255" << QByteArray::fromHex("FFFFFFFF");
        QTest::newRow("empty") << "" << QByteArray(4, '\0');
        QTest::newRow("space") << "no such host" << QByteArray(4, '\0');
        QTest::newRow("shell") << "10.0.0.1;reboot" << QByteArray(4, '\0');
        // 300 characters is longer than any host name may be.
        QTest::newRow("too long") << QString(300, 'a') << QByteArray(4, '\0');
    }
    void resolveHost()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ModVel::ResolveHost(host), fromBytes(bytes));
    }

    void pingHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QByteArray>("replyData"); // empty: the request's own data
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("sent");

        const QString unit = QStringLiteral("192.168.1.1");
        const QString check = QStringLiteral("LIVELINESS CHECK");
        QTest::newRow("answers") << unit << check << true << QByteArray() << true << true;
        // A one-character payload must still count as answered when it comes back unchanged.
        QTest::newRow("short payload") << unit << "A" << true << QByteArray() << true << true;
        QTest::newRow("silent") << unit << check << false << QByteArray() << false << true;
        // The reply must match the payload byte for byte: a changed case, one byte fewer or one
        // byte more each count as no answer, even though the request still went out.
        QTest::newRow("altered data")
            << unit << check << true << QByteArray("LIVELINESS CHECk") << false << true;
        QTest::newRow("truncated data")
            << unit << check << true << QByteArray("LIVELINESS CHEC") << false << true;
        QTest::newRow("longer data")
            << unit << check << true << QByteArray("LIVELINESS CHECK!") << false << true;
        // Broadcast, zero and unresolvable hosts are turned down before sending, so the simulation
        // records no request even though it is set to answer.
        QTest::newRow("broadcast")
            << "255.255.255.255" << check << true << QByteArray() << false << false;
        QTest::newRow("zero") << "0.0.0.0" << check << true << QByteArray() << false << false;
        QTest::newRow("unresolvable")
            << "no such host" << check << true << QByteArray() << false << false;
    }
    void pingHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, payload);
        QFETCH(bool, answers);
        QFETCH(QByteArray, replyData);
        QFETCH(bool, result);
        QFETCH(bool, sent);

        // Empty replyData echoes the request's own payload, other replyData comes back as given,
        // and a silent row installs nothing, so the host stays unanswered.
        if (answers && replyData.isEmpty())
            mEcho->answer(host);
        else if (answers)
            mEcho->answerWith(host, replyData);
        // The 700 ms given here is checked below as the timeout the request carried.
        QCOMPARE(ModVel::PingHost(host, payload, 700), result);
        if (!sent) {
            QVERIFY(mEcho->requests().isEmpty());
            return;
        }
        QCOMPARE(mEcho->requests().size(), 1);
        QCOMPARE(mEcho->requests().first().address, host);
        // The payload goes out as the Latin-1 bytes of the text.
        QCOMPARE(mEcho->requests().first().payload, payload.toLatin1());
        QCOMPARE(mEcho->requests().first().timeoutMs, 700);
    }

private:
    std::unique_ptr<SimulatedIcmpEcho> mEcho;
};

QTEST_GUILESS_MAIN(TstPingHost)
#include "tst_pinghost.moc"
