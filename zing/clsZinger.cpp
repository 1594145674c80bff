/*
 * A facade that owns the hidden frmZinger worker, forwards each call to it, and re-emits its two
 * signals as its own.
 */
#include "zing/clsZinger.h"

#include "zing/frmZinger.h"

// Delegates to the full constructor with the installed transport and the protocol's default
// endpoints.
clsZinger::clsZinger(QObject* parent) : clsZinger(ZingTransport::create(), ZingEndpoints{}, parent)
{
}

clsZinger::clsZinger(std::unique_ptr<ZingTransport> transport, const ZingEndpoints& endpoints,
                     QObject* parent)
    : QObject(parent), fZinger(std::make_unique<frmZinger>(std::move(transport), endpoints))
{
    // Signal-to-signal connections, so listeners of clsZinger receive frmZinger's events
    // unchanged.
    connect(fZinger.get(), &frmZinger::ZingIDResponse, this, &clsZinger::ZingIDResponse);
    connect(fZinger.get(), &frmZinger::ZingCMDResponse, this, &clsZinger::ZingCMDResponse);
}

clsZinger::~clsZinger() = default;

void clsZinger::SendQuery(const QString& serial)
{
    fZinger->SendQuery(serial);
}

bool clsZinger::SendZingCmds(const QString& serial, const QStringList& commands)
{
    return fZinger->SendZingCmds(serial, commands);
}

void clsZinger::SetMac(const AdapterEntry& entry)
{
    fZinger->SetMac(entry);
}

QString clsZinger::lastError() const
{
    return fZinger->lastError();
}
