/*
 * Checks the free-address search against a simulated echo that answers only the addresses it is
 * told to. Each data row gives an address and mask, the hosts that answer, the address expected
 * back and the exact list of addresses pinged. The rows require pings to go from the lowest host
 * up and stop at the first silent one; for degenerate masks or unreadable addresses, nothing may
 * be pinged. Further tests check the byte order of the result, the payload and timeout of each
 * echo, and that refused pings find nothing.
 */
#include "app/Settings.h"
#include "pcnet/PingHost.h"
#include "pcnet/SimulatedIcmpEcho.h"
#include "scan/FindFreeIP.h"

#include <QTest>

#include <arpa/inet.h>

#include <memory>

namespace
{

// The dotted addresses from `from` to `to` in the last byte, in order.
QStringList hosts(const QString& prefix, int from, int to)
{
    QStringList list;
    for (int last = from; last <= to; ++last)
        list << prefix + QString::number(last);
    return list;
}

} // namespace

class TstFreeIP : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh echo for each test drops the answers and requests of the previous one.
        mEcho = std::make_unique<SimulatedIcmpEcho>();
        IcmpEcho::install(mEcho.get());
        Module1::PingTimeout = 300;
    }
    void cleanup()
    {
        IcmpEcho::install(nullptr);
        Module1::PingTimeout = Module1::kDefaultPingTimeout;
    }

    void search_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("answering");
        QTest::addColumn<QString>("found"); // empty: none
        QTest::addColumn<QStringList>("tried");

        const QString lan = QStringLiteral("192.168.1.");
        // The PC's own .20 answers like the gateway at .1. The address .2 is silent, so it is
        // found after two pings.
        QTest::newRow("first silent after the gateway")
            << "192.168.1.20"
            << "255.255.255.0" << QStringList{lan + "1", lan + "20"} << "192.168.1.2"
            << hosts(lan, 1, 2);
        // All 254 hosts are tried, the PC's own address among them, and 0 comes back.
        QTest::newRow("every host answers")
            << "192.168.1.20"
            << "255.255.255.0" << hosts(lan, 1, 254) << "" << hosts(lan, 1, 254);
        QTest::newRow("/30, the other host free")
            << "10.0.0.5"
            << "255.255.255.252" << QStringList{"10.0.0.5"} << "10.0.0.6"
            << QStringList{"10.0.0.5", "10.0.0.6"};
        QTest::newRow("/30, both answer")
            << "10.0.0.5"
            << "255.255.255.252" << QStringList{"10.0.0.5", "10.0.0.6"} << ""
            << QStringList{"10.0.0.5", "10.0.0.6"};
        // These two rows place the subnet just below, and then at the very top of, the address
        // range, where the high bit of the 32-bit value is clear and then set.
        QTest::newRow("/30 below the sign bit")
            << "127.255.255.254"
            << "255.255.255.252" << QStringList{"127.255.255.253", "127.255.255.254"} << ""
            << QStringList{"127.255.255.253", "127.255.255.254"};
        QTest::newRow("/30 above the sign bit")
            << "255.255.255.249"
            << "255.255.255.252" << QStringList{"255.255.255.249"} << "255.255.255.250"
            << QStringList{"255.255.255.249", "255.255.255.250"};
        // A /31, a /32 and an all-zero mask leave no host to try.
        QTest::newRow("/31") << "10.0.0.5"
                             << "255.255.255.254" << QStringList{} << "" << QStringList{};
        QTest::newRow("/32") << "10.0.0.5"
                             << "255.255.255.255" << QStringList{} << "" << QStringList{};
        QTest::newRow("mask 0.0.0.0") << "10.0.0.5"
                                      << "0.0.0.0" << QStringList{} << "" << QStringList{};
        QTest::newRow("address not dotted")
            << ""
            << "255.255.255.0" << QStringList{} << "" << QStringList{};
        QTest::newRow("mask not dotted") << "192.168.1.20"
                                         << "none" << QStringList{} << "" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, address);
        QFETCH(QString, mask);
        QFETCH(QStringList, answering);
        QFETCH(QString, found);
        QFETCH(QStringList, tried);

        for (const QString& host : answering)
            mEcho->answer(host);
        const quint32 result = ModVel::FindFreeIP(address, mask);
        // A result of 0 means no free address. Any other result is in host order, so htonl turns
        // it back to network order for IPToString.
        QCOMPARE(result == 0 ? QString() : ModVel::IPToString(htonl(result)), found);
        QCOMPARE(mEcho->requestedAddresses(), tried);
    }

    void resultInHostOrderAndEchoesAsTheSearchSendsThem()
    {
        mEcho->answer("192.168.1.1");
        QCOMPARE(ModVel::FindFreeIP("192.168.1.20", "255.255.255.0"), 0xC0A80102U);
        for (const auto& request : mEcho->requests()) {
            QCOMPARE(request.payload, QByteArray("ADDRESS CHECK"));
            QCOMPARE(request.timeoutMs, 300);
        }
    }

    // Were pinging not allowed, every address would look free.
    void noRightToPingFindsNothing()
    {
        // Every echo is refused, so the search returns 0 and records no request.
        mEcho->setPermitted(false);
        QCOMPARE(ModVel::FindFreeIP("192.168.1.20", "255.255.255.0"), 0U);
        QVERIFY(mEcho->requests().isEmpty());
    }

private:
    std::unique_ptr<SimulatedIcmpEcho> mEcho;
};

QTEST_GUILESS_MAIN(TstFreeIP)
#include "tst_freeip.moc"
