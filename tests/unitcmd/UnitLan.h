#pragma once

#include "sim/Kv5300Unit.h"
#include "sim/SimulatedLan.h"
#include "units/CVelUnitInfo.h"
#include "zing/clsZinger.h"

#include <QStringList>

#include <memory>

class StatusLog;

// One simulated KV5300 on the in-process LAN, the program's transceiver made
// through the installed transport factory, a unit record whose querier the
// tests drive, and the status log it writes.
class UnitLan
{
public:
    static inline const QString kSerial = QStringLiteral("20070001");

    explicit UnitLan(const SimUnitBehaviour& behaviour = {});
    ~UnitLan();

    SimulatedLan& lan() { return *mLan; }
    Kv5300Unit& unit() { return *mUnit; }
    clsZinger& zinger() { return *mZinger; }
    clsUnitQuerier& querier() { return mRecord->cuq(); }
    // Releases the record, and with it its querier.
    void dropRecord() { mRecord.reset(); }

    // The command line of every datagram the PC sent, resends included.
    QStringList commandsSent() const;
    // The same without the resends of an unanswered datagram.
    QStringList commandsWithoutResends() const;
    // Every status log text, oldest first (all were logged under kSerial).
    QStringList log() const { return mLog; }
    QStringList logSerials() const { return mLogSerials; }

private:
    std::unique_ptr<SimulatedLan> mLan;
    Kv5300Unit* mUnit = nullptr;
    std::unique_ptr<StatusLog> mStatusLog;
    std::unique_ptr<clsZinger> mZinger;
    std::unique_ptr<CVelUnitInfo> mRecord;
    QStringList mLog;
    QStringList mLogSerials;
};
