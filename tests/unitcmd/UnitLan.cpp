/*
 * Puts one simulated unit on an in-process LAN for querier tests. The constructor adds the unit,
 * installs the LAN's transport factory before creating the clsZinger so that the zinger's
 * transport comes from the LAN, and records the serial and text of every status log entry.
 * commandsSent then decodes the datagrams the PC put on the LAN.
 */
#include "UnitLan.h"

#include "app/StatusLog.h"
#include "sim/ZingRequest.h"
#include "zing/ZingDatagram.h"

UnitLan::UnitLan(const SimUnitBehaviour& behaviour)
    : mLan(std::make_unique<SimulatedLan>()), mStatusLog(std::make_unique<StatusLog>()),
      mRecord(std::make_unique<CVelUnitInfo>())
{
    SimUnitIdentity identity;
    identity.serial = kSerial;
    identity.ip = QStringLiteral("192.168.0.2");
    mUnit = mLan->addUnit(identity, behaviour);
    ZingTransport::installFactory(mLan->factory());
    mZinger = std::make_unique<clsZinger>();
    mRecord->setSerial(kSerial);
    QObject::connect(mStatusLog.get(), &StatusLog::entryAdded,
                     [this](const QString& serial, const QString& text) {
                         mLogSerials << serial;
                         mLog << text;
                     });
}

// The record and the zinger are released before the factory is uninstalled, so nothing made
// through the LAN's factory outlives its installation; mLan, the first member, is destroyed last.
UnitLan::~UnitLan()
{
    mRecord.reset();
    mZinger.reset();
    ZingTransport::installFactory({});
}

QStringList UnitLan::commandsSent() const
{
    QStringList commands;
    for (const auto& sent : mLan->sent()) {
        // Datagrams that do not parse as requests are skipped, and every Command record of a
        // parsed request counts.
        const auto request = ParseZingRequest(sent.datagram);
        if (!request)
            continue;
        for (const auto& record : request->records) {
            if (record.code == Zing::Command)
                commands << QString::fromLatin1(record.value.chopped(1)); // without its "\r"
        }
    }
    return commands;
}

QStringList UnitLan::commandsWithoutResends() const
{
    QStringList commands;
    for (const QString& command : commandsSent()) {
        // Only consecutive repeats collapse, so AT, AT, SAVE, AT becomes AT, SAVE, AT.
        if (commands.isEmpty() || commands.last() != command)
            commands << command;
    }
    return commands;
}
