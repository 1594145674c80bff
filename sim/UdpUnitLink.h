#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class Kv5300Unit;

// Carries a simulated unit's datagrams over a real UDP socket (kv5300-sim).
// The port is bound shared, so several simulators can run on one host, each
// hearing every broadcast. Broadcast replies leave through the interface the
// last request came in on: a unit's host needs no route for them.
class UdpUnitLink : public QObject
{
    Q_OBJECT
public:
    explicit UdpUnitLink(Kv5300Unit* unit, QObject* parent = nullptr);

    bool open(const QHostAddress& address, quint16 port, QString* error);

private:
    void readPending();

    void send(const QByteArray& datagram, const QHostAddress& host, quint16 port);

    Kv5300Unit* mUnit;
    QUdpSocket mSocket;
    uint mArrivalInterface = 0;
};
