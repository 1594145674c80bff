/*
 * Stands in for the ICMP echo. Addresses are given responders, each with a delay and optional
 * reply data. Every permitted echo is recorded, then answered by the responder matching the dotted
 * address, or left to time out. With real time on, each wait holds the thread.
 */
#include "pcnet/SimulatedIcmpEcho.h"

#include "pcnet/PingHost.h"

#include <chrono>
#include <thread>

void SimulatedIcmpEcho::answer(const QString& address, int delayMs)
{
    // Without data, the reply repeats the payload. A later call for the same address replaces the
    // earlier responder.
    mResponders.insert(address, Responder{std::nullopt, delayMs});
}

void SimulatedIcmpEcho::answerWith(const QString& address, const QByteArray& data, int delayMs)
{
    mResponders.insert(address, Responder{data, delayMs});
}

QStringList SimulatedIcmpEcho::requestedAddresses() const
{
    QStringList addresses;
    for (const Request& request : mRequests)
        addresses << request.address;
    return addresses;
}

std::optional<QByteArray> SimulatedIcmpEcho::echo(quint32 addressNetworkOrder,
                                                  const QByteArray& payload, int timeoutMs)
{
    // When not permitted, nothing is recorded and there is no wait.
    if (!mPermitted)
        return std::nullopt;
    const QString address = ModVel::IPToString(addressNetworkOrder);
    mRequests << Request{address, payload, timeoutMs};
    const auto responder = mResponders.constFind(address);
    // A delay of 300 with a time-out of 200 waits 200 ms and gives no reply, as an unknown address
    // does.
    if (responder == mResponders.cend() || responder->delayMs > timeoutMs) {
        block(timeoutMs);
        return std::nullopt;
    }
    block(responder->delayMs);
    return responder->data.value_or(payload);
}

void SimulatedIcmpEcho::block(int ms) const
{
    // The real echo holds the thread for the same time and runs no events.
    if (mRealTime && ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
