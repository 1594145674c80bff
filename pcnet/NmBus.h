#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>

// A connection profile as NetworkManager hands it over: setting name ->
// property -> value ("a{sa{sv}}").
using NmSettings = QMap<QString, QVariantMap>;

// One conversation with NetworkManager on the system bus (the one
// DBUS_SYSTEM_BUS_ADDRESS names, if set): a private connection opened for one
// routine and closed with it, so every routine sees the daemon as it is now.
// Calls block the thread without letting events run, each bounded by a
// time-out so that a daemon that hangs cannot hold the program for long.
class NmBus
{
public:
    static constexpr std::chrono::milliseconds kReadTimeout{5000};

    NmBus();
    ~NmBus();

    NmBus(const NmBus&) = delete;
    NmBus& operator=(const NmBus&) = delete;

    bool connected() const { return mConnection.isConnected(); }
    QDBusConnection& connection() { return mConnection; }

    // A call to the daemon. `interactive` lets polkit ask the user for a
    // password. A failure, a time-out included, comes back as an error reply.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {},
                      std::chrono::milliseconds timeout = kReadTimeout, bool interactive = false);
    // A property; an invalid QVariant with the error reply in `error` when it
    // cannot be read.
    QVariant property(const QString& path, const QString& interface, const QString& name,
                      QDBusMessage* error = nullptr);

    static bool failed(const QDBusMessage& reply)
    {
        return reply.type() != QDBusMessage::ReplyMessage;
    }
    // Whether the reply says that nobody on the bus is NetworkManager.
    static bool serviceAbsent(const QDBusMessage& reply);

private:
    QString mName;
    QDBusConnection mConnection;
};

namespace NmDBus
{
inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
inline const QString kManager = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kIp4Config = QStringLiteral("org.freedesktop.NetworkManager.IP4Config");
inline const QString kActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
inline const QString kSettings = QStringLiteral("org.freedesktop.NetworkManager.Settings");
inline const QString kConnection =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
inline const QString kNoPath = QStringLiteral("/");
} // namespace NmDBus
