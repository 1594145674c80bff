#pragma once

#include "sim/SimUnitSettings.h"
#include "zing/ZingTransport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class Kv5300Unit;
class SimulatedZingTransport;

// An Ethernet LAN inside the process: simulated KV5300 units on UDP port
// 7477 and the PC's Zing transports, for the demo and the fast tests. It
// delivers like Linux does: asynchronously, from the event loop; a broadcast
// reaches every unit and also comes back to the PC's own socket; what waits
// in a PC socket when it closes is lost.
//
//     SimulatedLan lan;
//     lan.addUnit(identity, behaviour);
//     ZingTransport::installFactory(lan.factory());   // every clsZinger now lives on this LAN
//
// The LAN must outlive the transports it made.
class SimulatedLan : public QObject
{
    Q_OBJECT
public:
    // A datagram a PC transport handed to the LAN, as a test may inspect it.
    struct Sent {
        QByteArray datagram;
        QHostAddress host;
        quint16 port = 0;
        int interfaceIndex = 0;
        // The sending socket's generation: each exchange binds it anew.
        quint64 socketGeneration = 0;
    };

    explicit SimulatedLan(QObject* parent = nullptr);
    ~SimulatedLan() override;

    // A unit at identity.ip, owned by the LAN.
    Kv5300Unit* addUnit(const SimUnitIdentity& identity, const SimUnitBehaviour& behaviour = {});
    QList<Kv5300Unit*> units() const;

    // A PC-side transport at `pcAddress`; a factory for ZingTransport.
    std::unique_ptr<ZingTransport>
    createTransport(const QHostAddress& pcAddress = QHostAddress(QStringLiteral("192.168.0.1")));
    ZingTransport::Factory
    factory(const QHostAddress& pcAddress = QHostAddress(QStringLiteral("192.168.0.1")));

    // Every datagram the PC transports sent, in order.
    const QList<Sent>& sent() const { return mSent; }

    static constexpr quint16 kUnitPort = 7477;

private:
    friend class SimulatedZingTransport;
    bool claimPort(SimulatedZingTransport* transport, quint16 port);
    void fromPc(SimulatedZingTransport* transport, const QByteArray& datagram,
                const QHostAddress& host, quint16 port, int interfaceIndex);
    void fromUnit(Kv5300Unit* unit, const QByteArray& datagram, const QHostAddress& host,
                  quint16 port);
    void deliverToPcs(const QByteArray& datagram, const QHostAddress& host, quint16 port,
                      const QHostAddress& sender, quint16 senderPort);

    QList<Kv5300Unit*> mUnits;
    QList<QPointer<SimulatedZingTransport>> mTransports;
    QList<Sent> mSent;
};
