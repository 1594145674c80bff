#pragma once

#include "pcnet/IcmpEcho.h"

#include <QHash>
#include <QList>
#include <QString>

// A LAN of the demo's or a test's making: the addresses told to answer do so,
// with the request's own data or with data of the caller's choosing, after a
// delay; every other address stays silent. Every request is recorded.
class SimulatedIcmpEcho : public IcmpEcho
{
public:
    struct Request {
        QString address; // dotted
        QByteArray payload;
        int timeoutMs = 0;
    };

    // `address` (dotted) echoes each request's own data after `delayMs`.
    void answer(const QString& address, int delayMs = 0);
    // `address` replies with `data` instead of the request's data.
    void answerWith(const QString& address, const QByteArray& data, int delayMs = 0);

    // Without the right to ping, nothing is sent and no address answers.
    void setPermitted(bool permitted) { mPermitted = permitted; }
    // Blocks the caller as the real echo does: for the reply's delay, or the
    // whole time-out when no reply comes. Off by default, so tests run fast.
    void setRealTime(bool realTime) { mRealTime = realTime; }

    const QList<Request>& requests() const { return mRequests; }
    QStringList requestedAddresses() const;

    std::optional<QByteArray> echo(quint32 addressNetworkOrder, const QByteArray& payload,
                                   int timeoutMs) override;
    bool permitted() override { return mPermitted; }

private:
    struct Responder {
        std::optional<QByteArray> data; // nothing: the request's own data
        int delayMs = 0;
    };

    void block(int ms) const;

    QHash<QString, Responder> mResponders;
    QList<Request> mRequests;
    bool mPermitted = true;
    bool mRealTime = false;
};
