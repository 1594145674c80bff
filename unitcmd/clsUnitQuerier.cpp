#include "unitcmd/clsUnitQuerier.h"

#include "app/EventWait.h"
#include "app/ProgramEnd.h"
#include "unitcmd/UnitCommandSteps.h"
#include "zing/ZingDatagram.h"
#include "zing/clsZinger.h"

#include <chrono>

namespace
{
constexpr qint32 kDhcpDiscoverTimeout = 30; // seconds
} // namespace

clsUnitQuerier::clsUnitQuerier(QObject* parent) : QObject(parent) {}

bool clsUnitQuerier::IsSendableValue(const QString& value)
{
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        // A quote would end the value early and "\r" the command line; the
        // other control characters have no business in a setting either.
        // Beyond Latin-1 a character would arrive as "?", not as typed.
        if (code < 0x20 || code == u'"' || (code >= 0x7F && code <= 0x9F) || code > 0xFF)
            return false;
    }
    return true;
}

QString clsUnitQuerier::GetZingResp(clsZinger& Zinger, const QString& serial,
                                    const QString& command, qint32 timeout)
{
    return exchange(Zinger, serial, command, timeout, QString()).text;
}

bool clsUnitQuerier::WaitForZingText(clsZinger& Zinger, const QString& serial,
                                     const QString& command, const QString& sought, qint32 timeout,
                                     QString* collected)
{
    const QString text = exchange(Zinger, serial, command, timeout, sought).text;
    if (collected)
        *collected = text;
    return !sought.isEmpty() && text.contains(sought);
}

bool clsUnitQuerier::DHCPServerPresent(const QString& serial, clsZinger& Zinger)
{
    // Asked again from an event handler while this querier waits, the answer
    // is "no" rather than a second exchange that would steal the first one's reply.
    bool present = false;
    const UnitCommandSteps steps(this, serial, Zinger);
    if (!mBusy) {
        steps.log(QStringLiteral("Checking for DHCP server presence on LAN"));
        present = steps.ask(QStringLiteral("dhcpcli discover eth 0"), kDhcpDiscoverTimeout)
                      .text.contains(QLatin1String("DHCP server discovered"), Qt::CaseInsensitive);
    }
    steps.log(QStringLiteral("DHCP Server ") +
              (present ? QStringLiteral("present") : QStringLiteral("NOT present")) +
              QStringLiteral(" on Velmar's LAN"));
    return present;
}

clsUnitQuerier::Exchange clsUnitQuerier::exchange(clsZinger& Zinger, const QString& serial,
                                                  const QString& command, qint32 timeout,
                                                  const QString& sought)
{
    const qint32 serialNumber = Zing::SerialNumber(serial);
    if (mBusy || ProgramIsEnding() || serialNumber == 0)
        return {};
    mBusy = true;
    mZingResp.clear();
    mSerialNumber = serialNumber;
    mSought = sought;
    cZinger = &Zinger;
    mHearing = connect(&Zinger, &clsZinger::ZingCMDResponse, this,
                       &clsUnitQuerier::cZinger_ZingCMDResponse);

    const QPointer<clsUnitQuerier> self(this);
    Exchange result;
    result.sent = Zinger.SendZingCmds(serial, {command});
    if (self && result.sent && timeout > 0) {
        EventWait wait{std::chrono::seconds(timeout)};
        wait.wakeOn(&Zinger, &clsZinger::ZingCMDResponse);
        // A record dropped, or a transceiver released, while the answer is
        // awaited ends the wait: nothing can arrive for it any more.
        wait.wakeOn(&Zinger, &QObject::destroyed);
        wait.wakeOn(this, &QObject::destroyed);
        wait.until([&] { return !self || !self->cZinger || self->heardEnough(); });
    }
    if (!self)
        return {};
    result.text = mZingResp;
    stopHearing();
    cZinger = nullptr;
    mBusy = false;
    return result;
}

bool clsUnitQuerier::heardEnough() const
{
    return mSought.isEmpty() ? !mZingResp.isEmpty() : mZingResp.contains(mSought);
}

void clsUnitQuerier::cZinger_ZingCMDResponse(const QString& serial, const QString& response)
{
    // Another unit's answer (or anyone else's datagram naming another serial)
    // is not this unit's answer.
    if (Zing::SerialNumber(serial) != mSerialNumber)
        return;
    mZingResp += response;
    // Whatever arrives after the awaited answer belongs to no exchange, even
    // when it came in the same burst of datagrams.
    if (heardEnough())
        stopHearing();
}

void clsUnitQuerier::stopHearing()
{
    disconnect(mHearing);
    mHearing = {};
}
