#pragma once

#include "pcnet/AdapterEntry.h"
#include "zing/ZingTransport.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// The transceiver's hidden worker ("Hidden Zinger Form"): it owns the socket
// `wsock` and the resend timer `Timer1`, signs and sends the datagrams and
// turns arrivals into events. Only clsZinger uses it; everyone else talks to
// clsZinger.
class frmZinger : public QObject
{
    Q_OBJECT
public:
    frmZinger(std::unique_ptr<ZingTransport> transport, const ZingEndpoints& endpoints,
              QObject* parent = nullptr);
    ~frmZinger() override;

    void SetMac(const AdapterEntry& entry);
    void SendQuery(const QString& serial);
    bool SendZingCmds(const QString& serial, const QStringList& commands);
    QString lastError() const { return mLastError; }

signals:
    void ZingIDResponse(const QByteArray& MAC, const QString& serial, const QString& ip,
                        const QString& unitId, const QString& productId, const QString& modelId);
    void ZingCMDResponse(const QString& serial, const QString& response);

private:
    bool rebind(ZingSocketError* error);
    bool TransmitDatagram(const QByteArray& datagram, int immediateSends, int timedResends);
    void SendRaw(const QByteArray& datagram);
    void Timer1Tick();
    void wsockDataArrival(const QByteArray& datagram);
    void wsockError(int number, const QString& description);
    void endProgramWith(const QString& message);

    std::unique_ptr<ZingTransport> wsock;
    QTimer Timer1;
    ZingEndpoints mEndpoints;
    int mInterfaceIndex = 0; // of the chosen adapter; 0 lets the routing table choose

    QByteArray mMac;
    QByteArray mDigest;
    QByteArray mLastDatagram;
    bool mReplySeen = false;
    qint32 mResendsLeft = 0;
    QString mLastError;
};
