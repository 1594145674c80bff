/*
 * Ties one Kv5300Unit to a real QUdpSocket: readPending hands every waiting datagram to the unit's
 * receive, and the unit's send signal goes out through the same socket. The interface index of the
 * latest arrival is kept for broadcast replies.
 */
#include "sim/UdpUnitLink.h"

#include "sim/Kv5300Unit.h"

#include <QNetworkDatagram>

UdpUnitLink::UdpUnitLink(Kv5300Unit* unit, QObject* parent) : QObject(parent), mUnit(unit)
{
    connect(&mSocket, &QUdpSocket::readyRead, this, &UdpUnitLink::readPending);
    connect(mUnit, &Kv5300Unit::send, this, &UdpUnitLink::send);
}

bool UdpUnitLink::open(const QHostAddress& address, quint16 port, QString* error)
{
    // The error argument must not be null: on failure the socket's error text is written to it.
    if (mSocket.bind(address, port,
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return true;
    *error = mSocket.errorString();
    return false;
}

void UdpUnitLink::readPending()
{
    while (mSocket.hasPendingDatagrams()) {
        const QNetworkDatagram arrival = mSocket.receiveDatagram();
        // This is overwritten for each datagram, so the last one read in a batch decides the
        // interface.
        mArrivalInterface = arrival.interfaceIndex();
        mUnit->receive(arrival.data(), arrival.senderAddress(), quint16(arrival.senderPort()));
    }
}

void UdpUnitLink::send(const QByteArray& datagram, const QHostAddress& host, quint16 port)
{
    QNetworkDatagram outgoing(datagram, host, port);
    if (host == QHostAddress(QHostAddress::Broadcast))
        outgoing.setInterfaceIndex(mArrivalInterface);
    mSocket.writeDatagram(outgoing);
}
