/*
 * Routes datagrams between the PC's transports and the simulated units inside one process. PC
 * sends pass through fromPc, which records them in mSent and queues them both for the addressed
 * units and for PC sockets. Unit sends pass through fromUnit to deliverToPcs. Each delivery is a
 * zero-delay single-shot timer, so it lands from the event loop and never inside the sender's
 * call.
 */
#include "sim/SimulatedLan.h"

#include "sim/Kv5300Unit.h"
#include "sim/SimulatedZingTransport.h"

#include <QTimer>

SimulatedLan::SimulatedLan(QObject* parent) : QObject(parent) {}

SimulatedLan::~SimulatedLan() = default;

Kv5300Unit* SimulatedLan::addUnit(const SimUnitIdentity& identity,
                                  const SimUnitBehaviour& behaviour)
{
    // The LAN is the Qt parent, so its units are deleted with it.
    auto* unit = new Kv5300Unit(identity, behaviour, this);
    // The lambda captures the unit so fromUnit can stamp the reply with the unit's current LAN
    // address.
    connect(unit, &Kv5300Unit::send, this,
            [this, unit](const QByteArray& datagram, const QHostAddress& host, quint16 port) {
                fromUnit(unit, datagram, host, port);
            });
    mUnits << unit;
    return unit;
}

QList<Kv5300Unit*> SimulatedLan::units() const
{
    return mUnits;
}

std::unique_ptr<ZingTransport> SimulatedLan::createTransport(const QHostAddress& pcAddress)
{
    auto transport = std::make_unique<SimulatedZingTransport>(this, pcAddress);
    // Destroyed transports are forgotten here, so the list does not grow with every transport
    // made.
    mTransports.removeIf([](const auto& entry) { return entry.isNull(); });
    mTransports << transport.get();
    return transport;
}

ZingTransport::Factory SimulatedLan::factory(const QHostAddress& pcAddress)
{
    return [lan = QPointer<SimulatedLan>(this), pcAddress]() -> std::unique_ptr<ZingTransport> {
        return lan->createTransport(pcAddress);
    };
}

bool SimulatedLan::claimPort(SimulatedZingTransport* transport, quint16 port)
{
    // A claim is blocked only by another live transport holding the same port at the same PC
    // address; the same port at another address is free.
    for (const auto& other : std::as_const(mTransports)) {
        if (other && other != transport && other->port() == port &&
            other->address() == transport->address())
            return false;
    }
    return true;
}

void SimulatedLan::fromPc(SimulatedZingTransport* transport, const QByteArray& datagram,
                          const QHostAddress& host, quint16 port, int interfaceIndex)
{
    mSent.append({datagram, host, port, interfaceIndex, transport->socketGeneration()});
    const QHostAddress sender = transport->address();
    const quint16 senderPort = transport->port();
    const bool broadcast = host == QHostAddress(QHostAddress::Broadcast);
    if (port == kUnitPort) {
        for (Kv5300Unit* unit : std::as_const(mUnits)) {
            // A unicast is matched against the running ethIp rather than the identity address, so
            // a unit answers at whatever address its configuration now holds.
            if (!broadcast && QHostAddress(unit->running().ethIp) != host)
                continue;
            // The unit is the timer's context, so nothing is delivered to a unit that has been
            // deleted.
            QTimer::singleShot(0, unit, [unit, datagram, sender, senderPort] {
                unit->receive(datagram, sender, senderPort);
            });
        }
    }
    // Like Linux, the PC hears its own broadcasts.
    deliverToPcs(datagram, host, port, sender, senderPort);
}

void SimulatedLan::fromUnit(Kv5300Unit* unit, const QByteArray& datagram, const QHostAddress& host,
                            quint16 port)
{
    deliverToPcs(datagram, host, port, QHostAddress(unit->running().ethIp), kUnitPort);
}

void SimulatedLan::deliverToPcs(const QByteArray& datagram, const QHostAddress& host, quint16 port,
                                const QHostAddress& sender, quint16 senderPort)
{
    const bool broadcast = host == QHostAddress(QHostAddress::Broadcast);
    for (const auto& transport : std::as_const(mTransports)) {
        if (!transport || transport->port() != port || (!broadcast && transport->address() != host))
            continue;
        // The datagram now waits in this socket, and is lost if it closes first.
        const quint64 generation = transport->socketGeneration();
        QTimer::singleShot(0, transport.data(),
                           [transport, datagram, sender, senderPort, generation] {
                               if (transport)
                                   transport->arrive(datagram, sender, senderPort, generation);
                           });
    }
}
