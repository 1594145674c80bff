/*
 * Reads and edits the "ipv4" map of a NetworkManager profile in place: dotted-address and mask
 * conversions, a reader for aa{sv} lists, and four edits. Every edit first drops the legacy keys,
 * then replaces only the keys it owns. setGateway also reads the method and address-data, so what
 * it writes depends on whether setStatic or setDhcp ran before it.
 */
#include "pcnet/NmIpv4Settings.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QtEndian>

namespace NmIpv4Settings
{

namespace
{

const QString kMethod = QStringLiteral("method");
const QString kAddressData = QStringLiteral("address-data");
const QString kAddresses = QStringLiteral("addresses");
const QString kGateway = QStringLiteral("gateway");
const QString kRouteData = QStringLiteral("route-data");
const QString kRoutes = QStringLiteral("routes");
const QString kDns = QStringLiteral("dns");
const QString kDnsData = QStringLiteral("dns-data");
const QString kNeverDefault = QStringLiteral("never-default");
const QString kIgnoreAutoDns = QStringLiteral("ignore-auto-dns");

void dropLegacyKeys(QVariantMap& ipv4)
{
    ipv4.remove(kAddresses);
    ipv4.remove(kRoutes);
}

// The profile's routes without a default route.
DataList routesWithoutDefault(const QVariantMap& ipv4)
{
    DataList kept;
    const DataList routes = dataList(ipv4.value(kRouteData));
    for (const QVariantMap& route : routes) {
        if (route.value(QStringLiteral("prefix")).toUInt() != 0)
            kept << route;
    }
    return kept;
}

void setRoutes(QVariantMap& ipv4, const DataList& routes)
{
    ipv4.insert(kRouteData, QVariant::fromValue(routes));
}

} // namespace

std::optional<quint32> parseDotted(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        const uint value = part.toUInt();
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | value;
    }
    return address;
}

QString dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

std::optional<int> prefixOfMask(const QString& mask)
{
    const auto value = parseDotted(mask);
    if (!value || *value == 0)
        return std::nullopt;
    const quint32 inverted = ~*value;
    // Contiguous: the host part is a run of ones at the low end.
    if ((inverted & (inverted + 1)) != 0)
        return std::nullopt;
    int prefix = 0;
    // For a contiguous mask, the number of shifts until every bit has left the top equals the
    // count of leading ones: 0xFFFFFF00 gives 24.
    for (quint32 bits = *value; bits != 0; bits <<= 1)
        ++prefix;
    return prefix;
}

QString maskOfPrefix(int prefix)
{
    if (prefix <= 0)
        return dotted(0);
    // Shifting a 32-bit value by 32 is undefined, so 32 and above are handled apart. A prefix of
    // 24 gives ~0xFF, which is 255.255.255.0.
    return dotted(prefix >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix));
}

DataList dataList(const QVariant& value)
{
    // Values from the bus arrive as a QDBusArgument and are demarshalled through the registered
    // DataList type. Values built here already hold a DataList.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<DataList>(value.value<QDBusArgument>());
    return value.value<DataList>();
}

QString method(const QVariantMap& ipv4)
{
    return ipv4.value(kMethod).toString();
}

void setStatic(QVariantMap& ipv4, const QString& address, int prefix)
{
    dropLegacyKeys(ipv4);
    ipv4.insert(kMethod, QStringLiteral("manual"));
    const QVariantMap entry{{QStringLiteral("address"), address},
                            {QStringLiteral("prefix"), uint(prefix)}};
    ipv4.insert(kAddressData, QVariant::fromValue(DataList{entry}));
}

void setGateway(QVariantMap& ipv4, const QString& gateway)
{
    dropLegacyKeys(ipv4);
    DataList routes = routesWithoutDefault(ipv4);
    const bool hasStaticAddress =
        method(ipv4) == QLatin1String("manual") && !dataList(ipv4.value(kAddressData)).isEmpty();
    if (hasStaticAddress) {
        ipv4.insert(kGateway, gateway);
        ipv4.insert(kNeverDefault, false);
    } else {
        ipv4.remove(kGateway);
        routes << QVariantMap{{QStringLiteral("dest"), QStringLiteral("0.0.0.0")},
                              {QStringLiteral("prefix"), 0u},
                              {QStringLiteral("next-hop"), gateway}};
        ipv4.insert(kNeverDefault, true);
    }
    setRoutes(ipv4, routes);
}

void setNameServers(QVariantMap& ipv4, const QStringList& servers, bool useDnsData)
{
    dropLegacyKeys(ipv4);
    if (useDnsData) {
        ipv4.remove(kDns);
        ipv4.insert(kDnsData, servers);
    } else {
        ipv4.remove(kDnsData);
        QList<uint> numbers;
        for (const QString& server : servers)
            numbers << qToBigEndian(parseDotted(server).value_or(0));
        ipv4.insert(kDns, QVariant::fromValue(numbers));
    }
    // Any static server turns DHCP's servers off; an empty list turns them back on.
    ipv4.insert(kIgnoreAutoDns, !servers.isEmpty());
}

void setDhcp(QVariantMap& ipv4)
{
    dropLegacyKeys(ipv4);
    ipv4.insert(kMethod, QStringLiteral("auto"));
    ipv4.remove(kAddressData);
    ipv4.remove(kGateway);
    ipv4.remove(kDns);
    ipv4.remove(kDnsData);
    // Other routes stay; only a default route, such as one from setGateway, is dropped.
    setRoutes(ipv4, routesWithoutDefault(ipv4));
    ipv4.insert(kNeverDefault, false);
    ipv4.insert(kIgnoreAutoDns, false);
}

} // namespace NmIpv4Settings
