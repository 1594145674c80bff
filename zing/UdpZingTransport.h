#pragma once

#include "zing/ZingTransport.h"

#include <QPointer>
#include <QUdpSocket>

// The real Zing socket: a UDP socket with broadcasting on, bound without
// address sharing so that a port held by another program is reported, not
// shared. Datagrams to a chosen interface carry its index in IP_PKTINFO.
class UdpZingTransport : public ZingTransport
{
    Q_OBJECT
public:
    UdpZingTransport() = default;
    ~UdpZingTransport() override;

    bool bind(const QHostAddress& address, quint16 port, ZingSocketError* error) override;
    void close() override;
    bool isBound() const override;
    bool send(const QByteArray& datagram, const QHostAddress& host, quint16 port,
              int interfaceIndex) override;

private:
    void readPending();
    void reportError(QAbstractSocket::SocketError error);

    QPointer<QUdpSocket> mSocket;
    // Errors of our own bind and send calls are returned by those calls;
    // only the ones that arrive on their own become socketError events.
    bool mInCall = false;
    // True while a datagram's handlers run (they may close the socket).
    bool mDelivering = false;
};
