/*
 * Implements the transport on a QUdpSocket that is created on each bind and destroyed on close,
 * and forwards each pending datagram as one datagramReceived signal. mInCall marks our own bind
 * and send calls so that their errors are returned rather than signalled. mDelivering lets a
 * handler close the socket while its datagram is still being delivered.
 */
#include "zing/UdpZingTransport.h"

#include <QNetworkDatagram>

UdpZingTransport::~UdpZingTransport()
{
    close();
}

bool UdpZingTransport::bind(const QHostAddress& address, quint16 port, ZingSocketError* error)
{
    // Rebinding drops any earlier socket first, so at most one socket exists at a time.
    close();
    mSocket = new QUdpSocket(this);
    connect(mSocket, &QUdpSocket::readyRead, this, &UdpZingTransport::readPending);
    connect(mSocket, &QUdpSocket::errorOccurred, this, &UdpZingTransport::reportError);
    mInCall = true;
    const bool bound = mSocket->bind(address, port, QAbstractSocket::DontShareAddress);
    mInCall = false;
    if (bound)
        return true;
    if (error) {
        error->number = int(mSocket->error());
        error->description = mSocket->errorString();
        error->addressInUse = mSocket->error() == QAbstractSocket::AddressInUseError;
    }
    // The failed socket is not kept, so isBound() stays false after a failed bind.
    close();
    return false;
}

void UdpZingTransport::close()
{
    if (!mSocket)
        return;
    // Disconnecting first keeps readPending and reportError from running for a socket that is
    // going away.
    mSocket->disconnect(this);
    mSocket->close();
    if (mDelivering) {
        // A handler of one of its datagrams is closing it: the socket goes
        // once it has finished that delivery, even if we go first.
        mSocket->setParent(nullptr);
        mSocket->deleteLater();
    } else {
        delete mSocket.data();
    }
    mSocket = nullptr;
}

bool UdpZingTransport::isBound() const
{
    return mSocket && mSocket->state() == QAbstractSocket::BoundState;
}

bool UdpZingTransport::send(const QByteArray& datagram, const QHostAddress& host, quint16 port,
                            int interfaceIndex)
{
    if (!isBound())
        return false;
    QNetworkDatagram outgoing(datagram, host, port);
    if (interfaceIndex > 0)
        outgoing.setInterfaceIndex(uint(interfaceIndex));
    mInCall = true;
    const qint64 sent = mSocket->writeDatagram(outgoing);
    mInCall = false;
    // A partial write, or a failed one (-1), counts as not sent.
    return sent == datagram.size();
}

void UdpZingTransport::readPending()
{
    const QPointer<QUdpSocket> socket = mSocket;
    // A handler may close or rebind the socket; stop reading it then.
    const QPointer<UdpZingTransport> self(this);
    // socket == mSocket ends the loop once a handler rebinds, because mSocket then points at a new
    // socket.
    while (self && socket && socket == mSocket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram arrival = socket->receiveDatagram();
        mDelivering = true;
        emit datagramReceived(arrival.data(), arrival.senderAddress(),
                              quint16(arrival.senderPort()));
        // If a handler destroyed the transport, its members must not be touched.
        if (self)
            mDelivering = false;
    }
}

void UdpZingTransport::reportError(QAbstractSocket::SocketError error)
{
    if (mInCall || !mSocket)
        return;
    emit socketError(int(error), mSocket->errorString());
}
