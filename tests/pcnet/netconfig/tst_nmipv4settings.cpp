// Edits of a NetworkManager profile's "ipv4" part: what each replaces and
// what it keeps.

#include "pcnet/NmIpv4Settings.h"

#include <QTest>

using NmIpv4Settings::DataList;

namespace
{

// One entry in the daemon's route-data shape: destination text, prefix length and next hop.
QVariantMap route(const QString& dest, uint prefix, const QString& nextHop)
{
    return {{QStringLiteral("dest"), dest},
            {QStringLiteral("prefix"), prefix},
            {QStringLiteral("next-hop"), nextHop}};
}

// A static profile as the daemon hands it over, with a default route and a
// route to another network.
QVariantMap staticProfile()
{
    // Holds addresses and routes in both the data form and the numeric-list form, so the tests can
    // see which keys each edit removes.
    return {
        {QStringLiteral("method"), QStringLiteral("manual")},
        {QStringLiteral("address-data"),
         QVariant::fromValue(DataList{{{QStringLiteral("address"), QStringLiteral("10.0.0.5")},
                                       {QStringLiteral("prefix"), 8u}}})},
        {QStringLiteral("addresses"), QVariant::fromValue(QList<uint>{1u, 2u})},
        {QStringLiteral("gateway"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("dns-data"), QStringList{QStringLiteral("10.0.0.2")}},
        {QStringLiteral("route-data"),
         QVariant::fromValue(
             DataList{route(QStringLiteral("0.0.0.0"), 0, QStringLiteral("10.0.0.3")),
                      route(QStringLiteral("172.16.0.0"), 16, QStringLiteral("10.0.0.4"))})},
        {QStringLiteral("routes"), QVariant::fromValue(QList<uint>{3u})},
        {QStringLiteral("never-default"), true},
        {QStringLiteral("ignore-auto-dns"), true},
        {QStringLiteral("may-fail"), false},
    };
}

// The profile's routes, converted to a DataList for comparison.
DataList routesOf(const QVariantMap& ipv4)
{
    return NmIpv4Settings::dataList(ipv4.value(QStringLiteral("route-data")));
}

} // namespace

class TstNmIpv4Settings : public QObject
{
    Q_OBJECT

private slots:
    void prefixOfMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("prefix"); // -1: refused
        QTest::newRow("class C") << "255.255.255.0" << 24;
        QTest::newRow("one host") << "255.255.255.255" << 32;
        QTest::newRow("one bit") << "128.0.0.0" << 1;
        QTest::newRow("across a byte") << "255.255.254.0" << 23;
        QTest::newRow("gap") << "255.0.255.0" << -1;
        // The last byte's lowest bit is set after zero bits, so the mask is not contiguous and is
        // refused.
        QTest::newRow("stray low bit") << "255.255.255.1" << -1;
        QTest::newRow("nothing") << "0.0.0.0" << -1;
        QTest::newRow("three parts") << "255.255.255" << -1;
        QTest::newRow("five parts") << "255.255.255.0.0" << -1;
        QTest::newRow("part too big") << "255.255.256.0" << -1;
        QTest::newRow("space") << " 255.255.255.0" << -1;
        // A sign or a leading space must be refused, not read as a number.
        QTest::newRow("sign") << "255.255.+255.0" << -1;
    }
    void prefixOfMask()
    {
        QFETCH(QString, mask);
        QFETCH(int, prefix);
        // value_or(-1) turns a refused mask, an empty optional, into -1 to match the rows.
        QCOMPARE(NmIpv4Settings::prefixOfMask(mask).value_or(-1), prefix);
        // Each accepted mask must convert back from its prefix to the same text. The "nothing" row
        // expects -1, so prefix 0 never reaches this check.
        if (prefix > 0)
            QCOMPARE(NmIpv4Settings::maskOfPrefix(prefix), mask);
    }

    void dhcpDropsEveryStaticSetting()
    {
        QVariantMap ipv4 = staticProfile();
        // The profile starts with a static address, gateway, name server and both routes.
        NmIpv4Settings::setDhcp(ipv4);
        QCOMPARE(NmIpv4Settings::method(ipv4), QStringLiteral("auto"));
        for (const char* key :
             {"address-data", "addresses", "gateway", "dns", "dns-data", "routes"})
            QVERIFY2(!ipv4.contains(QLatin1String(key)), key);
        QCOMPARE(routesOf(ipv4), DataList{route("172.16.0.0", 16, "10.0.0.4")});
        // The flags read false after the switch; may-fail was false before and stays so.
        QCOMPARE(ipv4.value(QStringLiteral("never-default")), QVariant(false));
        QCOMPARE(ipv4.value(QStringLiteral("ignore-auto-dns")), QVariant(false));
        QCOMPARE(ipv4.value(QStringLiteral("may-fail")), QVariant(false));
    }

    void staticAddressReplacesTheOldOne()
    {
        QVariantMap ipv4 = staticProfile();
        NmIpv4Settings::setStatic(ipv4, QStringLiteral("192.168.0.1"), 24);
        const DataList expected{{{QStringLiteral("address"), QStringLiteral("192.168.0.1")},
                                 {QStringLiteral("prefix"), 24u}}};
        QCOMPARE(NmIpv4Settings::dataList(ipv4.value(QStringLiteral("address-data"))), expected);
        // The old numeric addresses are removed, so they cannot compete with address-data.
        QVERIFY(!ipv4.contains(QStringLiteral("addresses")));
        // Setting the address leaves the gateway untouched.
        QCOMPARE(ipv4.value(QStringLiteral("gateway")).toString(), QStringLiteral("10.0.0.1"));
    }

    void gatewayOfAStaticProfile()
    {
        QVariantMap ipv4 = staticProfile();
        NmIpv4Settings::setGateway(ipv4, QStringLiteral("10.0.0.99"));
        QCOMPARE(ipv4.value(QStringLiteral("gateway")).toString(), QStringLiteral("10.0.0.99"));
        // The one gateway: no default route competes with it.
        QCOMPARE(routesOf(ipv4), DataList{route("172.16.0.0", 16, "10.0.0.4")});
        // Turned off so the new gateway can serve as the default.
        QCOMPARE(ipv4.value(QStringLiteral("never-default")), QVariant(false));
    }

    void gatewayOfADhcpProfileIsADefaultRoute()
    {
        QVariantMap ipv4{{QStringLiteral("method"), QStringLiteral("auto")}};
        NmIpv4Settings::setGateway(ipv4, QStringLiteral("192.168.0.98"));
        // A second call replaces the first default route instead of adding another, leaving one
        // route via 192.168.0.99.
        NmIpv4Settings::setGateway(ipv4, QStringLiteral("192.168.0.99"));
        // A DHCP profile gets no gateway key. It gets that default route instead, with
        // never-default set to true.
        QVERIFY(!ipv4.contains(QStringLiteral("gateway")));
        QCOMPARE(routesOf(ipv4), DataList{route("0.0.0.0", 0, "192.168.0.99")});
        QCOMPARE(ipv4.value(QStringLiteral("never-default")), QVariant(true));
    }

    void nameServersInTheDaemonsForm()
    {
        QVariantMap texts = staticProfile();
        // The third argument chooses the text form. true writes dns-data strings and removes the
        // numeric dns key.
        NmIpv4Settings::setNameServers(texts, {QStringLiteral("192.168.0.99")}, true);
        QCOMPARE(texts.value(QStringLiteral("dns-data")).toStringList(),
                 QStringList{QStringLiteral("192.168.0.99")});
        QVERIFY(!texts.contains(QStringLiteral("dns")));
        // Giving a server sets ignore-auto-dns to true.
        QCOMPARE(texts.value(QStringLiteral("ignore-auto-dns")), QVariant(true));

        QVariantMap numbers{{QStringLiteral("method"), QStringLiteral("auto")}};
        // false writes dns as a list of unsigned numbers instead.
        NmIpv4Settings::setNameServers(numbers, {QStringLiteral("192.168.0.99")}, false);
        const auto dns = numbers.value(QStringLiteral("dns")).value<QList<uint>>();
        QCOMPARE(dns.size(), 1);
        // Network byte order: the number's bytes in memory read 192 168 0 99.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&dns.first()), 4),
                 QByteArray::fromHex("c0a80063"));

        // An empty list in text form leaves dns-data empty and sets ignore-auto-dns back to false.
        NmIpv4Settings::setNameServers(texts, {}, true);
        QCOMPARE(texts.value(QStringLiteral("dns-data")).toStringList(), QStringList());
        QCOMPARE(texts.value(QStringLiteral("ignore-auto-dns")), QVariant(false));
    }
};

QTEST_GUILESS_MAIN(TstNmIpv4Settings)
#include "tst_nmipv4settings.moc"
