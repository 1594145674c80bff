/*
 * Opens a private, uniquely named connection for each NmBus, to the address in
 * DBUS_SYSTEM_BUS_ADDRESS or else the standard system bus, and closes it by that name when the
 * NmBus is destroyed. Blocking method calls and property reads to NetworkManager go through it.
 * call answers a dropped connection with a locally built error reply, so callers check failed() on
 * every result the same way. The custom D-Bus types are registered on the first construction.
 */
#include "pcnet/NmBus.h"

#include "pcnet/NmIpv4Settings.h"

#include <QAtomicInt>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace
{

void registerTypes()
{
    // A static local's initializer runs once per process and is thread-safe by C++ rules, so only
    // the first NmBus registers the a{sa{sv}} and aa{sv} types.
    static const bool registered = [] {
        qDBusRegisterMetaType<NmSettings>();
        qDBusRegisterMetaType<NmIpv4Settings::DataList>();
        return true;
    }();
    Q_UNUSED(registered);
}

QString uniqueName()
{
    // Every connection gets a distinct name, for example "kv-networkmanager-0" and then
    // "kv-networkmanager-1". Qt therefore never hands back an open connection under a reused name,
    // and each destructor closes only its own.
    static QAtomicInt counter;
    return QStringLiteral("kv-networkmanager-%1").arg(counter.fetchAndAddRelaxed(1));
}

QDBusConnection open(const QString& name)
{
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!address.isEmpty())
        return QDBusConnection::connectToBus(QString::fromUtf8(address), name);
    return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
}

} // namespace

NmBus::NmBus() : mName(uniqueName()), mConnection(open(mName))
{
    registerTypes();
}

NmBus::~NmBus()
{
    // Qt closes connections by name; the member only refers to the connection.
    QDBusConnection::disconnectFromBus(mName);
}

QDBusMessage NmBus::call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args, std::chrono::milliseconds timeout,
                         bool interactive)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(NmDBus::kService, path, interface, method);
    message.setArguments(args);
    message.setInteractiveAuthorizationAllowed(interactive);
    // The message is built first because createErrorReply needs a message to answer.
    if (!connected())
        return message.createErrorReply(QDBusError::Disconnected,
                                        QStringLiteral("no connection to the system bus"));
    // QDBus::Block waits without running events, for at most the time-out in milliseconds.
    return mConnection.call(message, QDBus::Block, int(timeout.count()));
}

QVariant NmBus::property(const QString& path, const QString& interface, const QString& name,
                         QDBusMessage* error)
{
    const QDBusMessage reply = call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    // An empty argument list also counts as failure, so constFirst below always has an element.
    if (failed(reply) || reply.arguments().isEmpty()) {
        if (error)
            *error = reply;
        return {};
    }
    // Get answers a "v" value, which arrives wrapped in a QDBusVariant.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool NmBus::serviceAbsent(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}
