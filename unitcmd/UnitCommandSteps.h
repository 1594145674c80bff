#pragma once

#include "unitcmd/clsUnitQuerier.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class clsZinger;

// What every operation of clsUnitQuerier does between its log lines: log
// under the unit's serial, send one command and judge the answer. A log
// entry runs pending events, so the unit's record (and with it the querier)
// or the transceiver may be gone by the next step; the steps then fail
// without touching either.
class UnitCommandSteps
{
public:
    UnitCommandSteps(clsUnitQuerier* querier, const QString& serial, clsZinger& zinger);

    void log(const QString& text) const;
    // Logs `subject` + " " or " not " + `verb`, and hands `ok` back.
    bool logResult(const QString& subject, bool ok, const QString& verb) const;

    // Every value can go into a command line as typed.
    static bool sendable(const QStringList& values);

    // One exchange: the first answer (`sought` empty) or answers until they
    // hold `sought`; nothing, unsent, when the querier or transceiver is gone.
    clsUnitQuerier::Exchange ask(const QString& command, qint32 timeout,
                                 const QString& sought = {}) const;
    // "Sent": the first answer within 5 s contains "OK", in any case.
    bool sendOk(const QString& command) const;
    // Each command only after the previous one was answered "OK".
    bool sendAllOk(const QStringList& commands) const;

private:
    QPointer<clsUnitQuerier> mQuerier;
    QPointer<clsZinger> mZinger;
    QString mSerial;
};
