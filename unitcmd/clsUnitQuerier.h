#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class clsZinger;

// Talks to one unit through the program's transceiver: sends one router
// command line at a time to the unit with the given serial and collects the
// unit's answer while the event loop keeps running. Every unit record owns
// one (CVelUnitInfo::cuq()).
//
//     if (unit->cuq().SetEth(unit->Serial(), zinger, "192.168.0.10", "255.255.255.0"))
//         unit->cuq().SaveCfg(unit->Serial(), zinger);
//
// The querier hears the transceiver only during its own exchange, and only
// answers that carry the addressed unit's serial count. An exchange sends
// nothing once the program is ending, to a serial whose number is 0 (that
// would address every unit), or while another exchange of the same querier
// runs further up the call stack; it then returns at once with nothing.
//
// Values go into the command lines between double quotes. A value the
// router could mistake for the end of the value or of the line (a double
// quote or a control character), or that cannot travel as a single byte, is
// refused: the operation logs its failure line and sends nothing.
//
// PINs and passwords appear only in the datagram itself, never in the status
// log or on the diagnostic output.
class clsUnitQuerier : public QObject
{
    Q_OBJECT
public:
    explicit clsUnitQuerier(QObject* parent = nullptr);

    // Whether `value` can be sent inside a command line as typed.
    static bool IsSendableValue(const QString& value);

    bool isBusy() const { return mBusy; }

    // The unit's first answer to `command`, or an empty text when none came
    // within `timeout` seconds. A time-out of 0 sends and returns at once.
    QString GetZingResp(clsZinger& Zinger, const QString& serial, const QString& command,
                        qint32 timeout);

    // Collects answers to `command` until they contain `sought` (exact case)
    // or `timeout` seconds pass; `collected` receives everything heard.
    bool WaitForZingText(clsZinger& Zinger, const QString& serial, const QString& command,
                         const QString& sought, qint32 timeout, QString* collected = nullptr);

    // Asks the unit whether another DHCP server answers on its LAN (up to
    // 30 s). False, without asking, while an exchange of this querier runs.
    bool DHCPServerPresent(const QString& serial, clsZinger& Zinger);

    // Configuration commands: each logs under `serial`, judges the unit's
    // answers and returns whether the unit accepted everything. A sequence
    // stops at its first refused command; nothing already accepted is undone.
    bool SetEth(const QString& serial, clsZinger& Zinger, const QString& ip, const QString& Mask);
    bool SetDHCP(const QString& serial, clsZinger& Zinger, const QString& ipmin,
                 const QString& iprange, const QString& Mask, const QString& Gateway,
                 const QString& DNS, const QString& lease);
    bool setAPN(const QString& serial, clsZinger& Zinger, const QString& APN);
    bool setPIN(const QString& serial, clsZinger& Zinger, const QString& PIN);
    bool setPPP1username(const QString& serial, clsZinger& Zinger, const QString& username);
    bool setPPP1password(const QString& serial, clsZinger& Zinger, const QString& password);
    bool confMUX(const QString& serial, clsZinger& Zinger);
    bool activateGPRS(const QString& serial, clsZinger& Zinger);
    bool deactivateGPRS(const QString& serial, clsZinger& Zinger);
    bool SaveCfg(const QString& serial, clsZinger& Zinger);
    bool resetConfig(const QString& serial, clsZinger& Zinger);
    // Sends "reboot", then succeeds only when the unit first stops answering
    // "AT" and then answers again within the "RebootTime" setting.
    bool reboot(const QString& serial, clsZinger& Zinger);

private:
    friend class UnitCommandSteps;

    struct Exchange {
        bool sent = false; // the datagram left (or nothing was refused before sending)
        QString text;
    };

    // One command, collecting answers until the first one (`sought` empty)
    // or until they contain `sought`.
    Exchange exchange(clsZinger& Zinger, const QString& serial, const QString& command,
                      qint32 timeout, const QString& sought);
    bool heardEnough() const;
    void cZinger_ZingCMDResponse(const QString& serial, const QString& response);
    void stopHearing();

    QPointer<clsZinger> cZinger;
    QMetaObject::Connection mHearing;
    bool mBusy = false;
    QString mZingResp;
    qint32 mSerialNumber = 0;
    QString mSought;
};
