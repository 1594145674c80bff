#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// One ICMP echo exchange. The program uses the Linux implementation; the demo
// and the page tests install a simulated one that decides which addresses
// answer and records every request.
class IcmpEcho
{
public:
    virtual ~IcmpEcho() = default;

    // Sends one echo request carrying `payload` to `addressNetworkOrder` with a
    // time to live of 128 and blocks until the reply to that very request
    // arrives or `timeoutMs` has passed. Returns the data the reply carried;
    // nothing when no reply came in time or the request could not be sent.
    virtual std::optional<QByteArray> echo(quint32 addressNetworkOrder, const QByteArray& payload,
                                           int timeoutMs) = 0;

    // Whether this program may send echo requests at all. An address that
    // stays silent only means something when the request could have gone out.
    virtual bool permitted() = 0;

    static IcmpEcho& current();
    // The program runs on the Linux echo unless another one is installed;
    // installing nullptr returns to it.
    static void install(IcmpEcho* echo);
};
