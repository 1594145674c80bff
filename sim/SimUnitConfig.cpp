/*
 * Builds the state-file JSON for one configuration. The DHCP map is copied key by key into its own
 * object, and the PIN and PPP password pass through SimSecretDigest so that only their digests are
 * written.
 */
#include "sim/SimUnitConfig.h"

#include <QCryptographicHash>

QString SimSecretDigest(const QString& secret)
{
    // An empty secret stays empty instead of being hashed, so an unset PIN can be told apart from
    // any set one.
    if (secret.isEmpty())
        return {};
    return QStringLiteral("sha256:") +
           QString::fromLatin1(
               QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QJsonObject SimUnitConfig::toJson() const
{
    QJsonObject dhcpObject;
    for (auto it = dhcp.cbegin(); it != dhcp.cend(); ++it)
        dhcpObject.insert(it.key(), it.value());
    return {
        {QStringLiteral("ethIp"), ethIp},
        {QStringLiteral("ethMask"), ethMask},
        {QStringLiteral("dhcp"), dhcpObject},
        {QStringLiteral("apn"), apn},
        {QStringLiteral("pin"), SimSecretDigest(pin)},
        {QStringLiteral("pppUsername"), pppUsername},
        {QStringLiteral("pppPassword"), SimSecretDigest(pppPassword)},
        {QStringLiteral("mux"), mux},
        {QStringLiteral("gprsOn"), gprsOn},
        {QStringLiteral("defaultRoute"), defaultRoute},
        {QStringLiteral("pppIp"), pppIp},
    };
}
