#pragma once

#include "zing/ZingTransport.h"

#include <QHostAddress>
#include <QPointer>

class SimulatedLan;

// The PC's Zing socket on a SimulatedLan (made by SimulatedLan::createTransport).
class SimulatedZingTransport : public ZingTransport
{
    Q_OBJECT
public:
    SimulatedZingTransport(SimulatedLan* lan, const QHostAddress& address);
    ~SimulatedZingTransport() override;

    bool bind(const QHostAddress& address, quint16 port, ZingSocketError* error) override;
    void close() override;
    bool isBound() const override { return mPort != 0; }
    bool send(const QByteArray& datagram, const QHostAddress& host, quint16 port,
              int interfaceIndex) override;

    QHostAddress address() const { return mAddress; }
    quint16 port() const { return mPort; }
    // Changes whenever the socket closes: what was waiting for the old
    // socket is lost with it, as on a real one.
    quint64 socketGeneration() const { return mSocketGeneration; }

    // Tests: a socket failure that arrives on its own.
    void raiseSocketError(int number, const QString& description);

private:
    friend class SimulatedLan;
    void arrive(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort,
                quint64 socketGeneration);

    QPointer<SimulatedLan> mLan;
    QHostAddress mAddress;
    quint16 mPort = 0;
    quint64 mSocketGeneration = 0;
};
