#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

// The configuration a simulated KV5300 runs with; "config 0 save" keeps a
// copy that a reboot brings back.
struct SimUnitConfig {
    QString ethIp;
    QString ethMask;
    QMap<QString, QString> dhcp; // "ipmin", "iprange", "mask", "gateway", "dns", "lease"
    QString apn;
    QString pin;
    QString pppUsername;
    QString pppPassword;
    bool mux = false;
    bool gprsOn = false;  // "ppp 1 aodion on"
    QString defaultRoute; // "ppp", "!" or empty
    QString pppIp = QStringLiteral("0.0.0.0");

    bool operator==(const SimUnitConfig&) const = default;

    // For the state file. The PIN and the PPP password are never written in
    // the clear: they appear as "sha256:" and the hex SHA-256 of their text.
    QJsonObject toJson() const;
};

// "sha256:" + hex SHA-256 of a secret, or an empty text for an empty one.
QString SimSecretDigest(const QString& secret);
