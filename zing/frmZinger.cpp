/*
 * Runs the transceiver. Each send rebinds the socket, builds a datagram, signs it through HashDll
 * with the current MAC, and sends it as a number of immediate sends plus timer-driven resends.
 * Arrivals go through ParseDatagram. Any reply other than our own echo cancels the pending
 * resends, and its records are re-emitted as signals. A failed query ends the program; a failed
 * command send is left to the caller through lastError().
 */
#include "zing/frmZinger.h"

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "zing/HashDll.h"
#include "zing/ZingDatagram.h"
#include "zing/ZingReader.h"

#include <QPointer>
#include <QtGlobal>

#include <chrono>

namespace
{
constexpr auto kQuerySpacing = std::chrono::milliseconds(500);
constexpr auto kResendInterval = std::chrono::milliseconds(1000);
constexpr int kMacSize = 6;
} // namespace

frmZinger::frmZinger(std::unique_ptr<ZingTransport> transport, const ZingEndpoints& endpoints,
                     QObject* parent)
    : QObject(parent), wsock(std::move(transport)), mEndpoints(endpoints), mMac(kMacSize, ' '),
      mDigest(Zing::kDigestSize, ' ')
{
    setObjectName(QStringLiteral("Hidden Zinger Form"));
    connect(&Timer1, &QTimer::timeout, this, &frmZinger::Timer1Tick);
    connect(wsock.get(), &ZingTransport::datagramReceived, this, &frmZinger::wsockDataArrival);
    connect(wsock.get(), &ZingTransport::socketError, this, &frmZinger::wsockError);
}

frmZinger::~frmZinger()
{
    Timer1.stop();
    wsock->close();
}

void frmZinger::SetMac(const AdapterEntry& entry)
{
    // The reset comes before the length check, so an entry with fewer than 6 MAC bytes gives
    // spaces rather than the previous adapter's MAC.
    mMac = QByteArray(kMacSize, ' ');
    // The datagrams leave through the chosen adapter, not through whichever
    // one holds the default route.
    mInterfaceIndex = entry.Adapter ? entry.Adapter->InterfaceIndex : 0;
    if (entry.MACBytes.size() < kMacSize)
        return;
    mMac = entry.MACBytes.left(kMacSize);
}

bool frmZinger::rebind(ZingSocketError* error)
{
    wsock->close();
    return wsock->bind(mEndpoints.localAddress, mEndpoints.localPort, error);
}

void frmZinger::SendQuery(const QString& serial)
{
    if (ProgramIsEnding())
        return;
    ZingSocketError error;
    if (!rebind(&error)) {
        if (error.addressInUse)
            endProgramWith(QStringLiteral(
                "It appears that port 7477 is in use, therefore the wizard cannot continue."));
        else
            endProgramWith(QStringLiteral("Error: ") + error.description +
                           QStringLiteral(" The Velmar wizard will now terminate, apologies for "
                                          "any inconvenience!"));
        return;
    }
    QByteArray datagram;
    Zing::AppendRecord(datagram, Zing::SerialNumber(serial), Zing::Query, true, true);
    // A query goes out twice at once and is never resent by the timer.
    if (!TransmitDatagram(datagram, 2, 0))
        endProgramWith(QStringLiteral("Error: ") + mLastError +
                       QStringLiteral(" The Velmar wizard will now terminate, apologies for any "
                                      "inconvenience!"));
}

bool frmZinger::SendZingCmds(const QString& serial, const QStringList& commands)
{
    if (ProgramIsEnding())
        return false;
    ZingSocketError error;
    if (!rebind(&error)) {
        mLastError = error.description;
        return false;
    }
    if (commands.isEmpty())
        return true;
    const qint32 serialNumber = Zing::SerialNumber(serial);
    QByteArray datagram;
    // The first record restarts the datagram with the serial field, and the last one adds the end
    // marker; with one command, both happen on the same record.
    for (qsizetype i = 0; i < commands.size(); ++i)
        Zing::AppendRecord(datagram, serialNumber, Zing::Command, i == 0, i == commands.size() - 1,
                           commands.at(i));
    // One send now, and one timed resend after a second unless a reply arrives first.
    return TransmitDatagram(datagram, 1, 1);
}

bool frmZinger::TransmitDatagram(const QByteArray& datagram, int immediateSends, int timedResends)
{
    // encodeHash may rewrite the body, so it gets a copy; mMac and mDigest are passed directly and
    // keep whatever the function left in them.
    QByteArray body = datagram;
    if (!HashDll::instance().encodeHash(body, mMac, mDigest, &mLastError)) {
        qWarning("Zing datagram not sent: %s", qUtf8Printable(mLastError));
        return false;
    }
    const QByteArray signedDatagram = body + mDigest;

    // The reset happens before sending, so a reply to an earlier datagram cannot cancel this one's
    // resends. mLastDatagram is what the echo check compares against and what the timer resends.
    mReplySeen = false;
    mLastDatagram = signedDatagram;
    mResendsLeft = timedResends;
    Timer1.stop();
    // The timer starts before the immediate sends, so the one-second interval runs from the first
    // send.
    if (timedResends > 0) {
        Timer1.setInterval(kResendInterval);
        Timer1.start();
    }
    const QPointer<frmZinger> self(this);
    for (int sent = 0; sent < immediateSends && self && !ProgramIsEnding(); ++sent) {
        // Events run during the pause, so a handler may destroy this object; self is checked again
        // before the send.
        if (sent > 0)
            PauseProcessingEvents(kQuerySpacing);
        if (self)
            SendRaw(signedDatagram);
    }
    return true;
}

void frmZinger::SendRaw(const QByteArray& datagram)
{
    if (ProgramIsEnding())
        return;
    // Send failures are covered by the repetition schedule alone.
    wsock->send(datagram, mEndpoints.remoteHost, mEndpoints.remotePort, mInterfaceIndex);
}

void frmZinger::Timer1Tick()
{
    // With timedResends 1, the first tick sends once, and the next tick finds mResendsLeft at 0
    // and stops the timer.
    if (mResendsLeft <= 0 || mReplySeen || ProgramIsEnding()) {
        Timer1.stop();
        return;
    }
    --mResendsLeft;
    SendRaw(mLastDatagram);
}

void frmZinger::wsockDataArrival(const QByteArray& datagram)
{
    const ZingReading reading = Zing::ParseDatagram(datagram);
    // Our own broadcast comes back to us; a unit's answer never equals the
    // request, so the echo must not count as a reply and cancel the resend.
    if (reading.replySeen && datagram != mLastDatagram)
        mReplySeen = true;
    const QPointer<frmZinger> self(this);
    for (const ZingEvent& event : reading.events) {
        // An emitted handler may destroy this object; any remaining events are then dropped.
        if (!self)
            return;
        if (const auto* identity = std::get_if<ZingIdentity>(&event))
            emit ZingIDResponse(identity->MAC, identity->serial, identity->ip, identity->unitId,
                                identity->productId, identity->modelId);
        else if (const auto* response = std::get_if<ZingResponse>(&event))
            emit ZingCMDResponse(response->serial, response->response);
    }
}

void frmZinger::wsockError(int number, const QString& description)
{
    MsgBox(QStringLiteral("Winsock Error: ") + description + QStringLiteral(" : ") +
               QString::number(number),
           PromptButtons::Ok, PromptIcon::None);
}

void frmZinger::endProgramWith(const QString& message)
{
    // The box comes first, so the user sees the reason before EndProgram runs.
    MsgBox(message, PromptButtons::Ok, PromptIcon::Critical);
    EndProgram();
}
