#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Where the transceiver binds and sends. The protocol fixes them: bind UDP
// port 7477 on every address, send to 255.255.255.255 port 7477. Only tests
// and labs construct a transceiver with other endpoints; no setting changes
// them.
struct ZingEndpoints {
    QHostAddress localAddress{QHostAddress::AnyIPv4};
    quint16 localPort = 7477;
    QHostAddress remoteHost{QHostAddress::Broadcast};
    quint16 remotePort = 7477;
};

// A failed bind: the number and text of the socket error, and whether the
// port was already taken by someone else.
struct ZingSocketError {
    int number = 0;
    QString description;
    bool addressInUse = false;
};

// The one datagram socket of the transceiver: the real UDP socket or the
// simulated LAN of the demo and the fast tests. Arrivals are reported one
// whole datagram at a time, from the event loop.
class ZingTransport : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<ZingTransport>()>;

    ~ZingTransport() override;

    // Binds `port` on `address` exclusively: another socket already on the
    // port makes the bind fail with addressInUse, and no one else can join
    // while we hold it. A bound transport is closed first.
    virtual bool bind(const QHostAddress& address, quint16 port, ZingSocketError* error) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;

    // Sends one datagram. `interfaceIndex` above 0 sends it out of that
    // interface whatever the routing table says (a limited broadcast would
    // otherwise leave only through the interface of the default route).
    // Returns false when nothing could be sent; no error event is raised.
    virtual bool send(const QByteArray& datagram, const QHostAddress& host, quint16 port,
                      int interfaceIndex) = 0;

    // The transport the program uses: the installed factory's, or the real
    // UDP socket when none is installed. The composition root installs the
    // simulated LAN for the demo; tests install their own.
    static std::unique_ptr<ZingTransport> create();
    static void installFactory(Factory factory);

signals:
    void datagramReceived(const QByteArray& datagram, const QHostAddress& sender,
                          quint16 senderPort);
    // A socket failure that no call of ours was waiting for.
    void socketError(int number, const QString& description);
};
