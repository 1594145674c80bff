#pragma once

#include "pcnet/AdapterEntry.h"
#include "zing/ZingTransport.h"

#include <QObject>
#include <QStringList>

#include <memory>

class frmZinger;

// The program's Zing transceiver: it signs and broadcasts queries and command
// datagrams and raises an event for every identity and response record that
// arrives. The hidden main window creates the one instance; the scan and the
// command layer borrow it.
//
//     clsZinger zinger;                           // installed transport, port 7477
//     zinger.SetMac(Module1::gAdapters.at(i));    // signs with, and sends out of, that adapter
//     connect(&zinger, &clsZinger::ZingCMDResponse, ...);
//     zinger.SendZingCmds(serial, {"config 0 save"});
//
// Schedules: a query goes out twice, 0.5 s apart (events run in between); a
// command datagram goes out once and again after 1 s unless a datagram that
// counts as a reply arrived (our own echo does not count). Every send
// rebinds the socket; nothing is sent once the program is ending.
class clsZinger : public QObject
{
    Q_OBJECT
public:
    // The transport from ZingTransport::create() on the protocol's endpoints.
    explicit clsZinger(QObject* parent = nullptr);
    // Tests and labs: their own transport and endpoints.
    clsZinger(std::unique_ptr<ZingTransport> transport, const ZingEndpoints& endpoints,
              QObject* parent = nullptr);
    ~clsZinger() override;

    // A query to the unit with that serial, or to every unit when the text's
    // numeric value is 0. A port held by another program, or any other
    // failure, tells the user (critical box) and ends the program.
    void SendQuery(const QString& serial);

    // One datagram with every command line, in order, to that unit. With no
    // commands the socket is rebound and nothing is sent. Returns false when
    // the socket could not be bound or the datagram not signed (nothing was
    // sent; lastError() says why); the caller decides what follows.
    bool SendZingCmds(const QString& serial, const QStringList& commands);

    // The MAC (first 6 bytes; 6 spaces when the entry has fewer) for the
    // digests of all following datagrams, and the adapter they leave through.
    void SetMac(const AdapterEntry& entry);

    QString lastError() const;

signals:
    // MAC holds 6 bytes; the texts are as the unit sent them (see ZingReader.h).
    void ZingIDResponse(const QByteArray& MAC, const QString& serial, const QString& ip,
                        const QString& unitId, const QString& productId, const QString& modelId);
    // Every response record, whichever unit sent it.
    void ZingCMDResponse(const QString& serial, const QString& response);

private:
    std::unique_ptr<frmZinger> fZinger;
};
