/*
 * A PC-side socket that exists only on its SimulatedLan: bind claims a port through the LAN, send
 * hands datagrams to the LAN, and the LAN later calls arrive. Every close advances the generation,
 * including the one at the start of each bind and the one in the destructor. Arrive drops anything
 * stamped with an older generation or reaching an unbound socket.
 */
#include "sim/SimulatedZingTransport.h"

#include "sim/SimulatedLan.h"

SimulatedZingTransport::SimulatedZingTransport(SimulatedLan* lan, const QHostAddress& address)
    : mLan(lan), mAddress(address)
{
}

SimulatedZingTransport::~SimulatedZingTransport()
{
    close();
}

bool SimulatedZingTransport::bind(const QHostAddress& address, quint16 port, ZingSocketError* error)
{
    Q_UNUSED(address);
    // Closing first means datagrams queued for the earlier binding are lost, even when the same
    // port is bound again.
    close();
    if (mLan && mLan->claimPort(this, port)) {
        mPort = port;
        return true;
    }
    if (error) {
        error->number = int(QAbstractSocket::AddressInUseError);
        error->description = QStringLiteral("The bound address is already in use");
        error->addressInUse = true;
    }
    return false;
}

void SimulatedZingTransport::close()
{
    mPort = 0;
    ++mSocketGeneration;
}

bool SimulatedZingTransport::send(const QByteArray& datagram, const QHostAddress& host,
                                  quint16 port, int interfaceIndex)
{
    // An unbound socket, or one whose LAN is gone, sends nothing and reports false.
    if (!mLan || mPort == 0)
        return false;
    mLan->fromPc(this, datagram, host, port, interfaceIndex);
    return true;
}

void SimulatedZingTransport::raiseSocketError(int number, const QString& description)
{
    emit socketError(number, description);
}

void SimulatedZingTransport::arrive(const QByteArray& datagram, const QHostAddress& sender,
                                    quint16 senderPort, quint64 socketGeneration)
{
    if (mPort != 0 && socketGeneration == mSocketGeneration)
        emit datagramReceived(datagram, sender, senderPort);
}
