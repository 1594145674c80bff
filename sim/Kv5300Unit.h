#pragma once

#include "sim/SimUnitConfig.h"
#include "sim/SimUnitSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

// One simulated KV5300 as the wizard sees it through Zing: it answers queries
// with its identity and router command lines the way the router does, keeps
// the settings it accepts, saves, reboots and brings its GPRS link up on a
// schedule. It knows nothing of sockets: whoever carries its datagrams (the
// UDP link of kv5300-sim, or the in-process SimulatedLan) calls receive() and
// sends what it emits. Timed behaviour runs on QTimers.
class Kv5300Unit : public QObject
{
    Q_OBJECT
public:
    Kv5300Unit(const SimUnitIdentity& identity, const SimUnitBehaviour& behaviour,
               QObject* parent = nullptr);

    // A datagram that reached the unit's port from `sender`:`senderPort`.
    void receive(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);

    const SimUnitIdentity& identity() const { return mIdentity; }
    // Switches may be changed while the unit runs; they apply to the next command.
    SimUnitBehaviour& behaviour() { return mBehaviour; }
    const SimUnitConfig& running() const { return mRunning; }
    bool isUp() const { return mUp; }
    bool linkUp() const { return mLinkUp; }
    int reboots() const { return mReboots; }

    // Everything above as JSON (secrets hashed, see SimUnitConfig).
    QJsonObject state() const;
    // Rewrites `path` (mode 0600) with state() now and after every change.
    void setStateFile(const QString& path);

signals:
    // A datagram for the carrier to send.
    void send(const QByteArray& datagram, const QHostAddress& host, quint16 port);
    // What the unit did, for a person or a test to read; PINs and passwords
    // never appear in it.
    void logLine(const QString& line);
    void stateChanged();

private:
    struct Answer {
        QStringList responses; // one datagram each, in order
        std::chrono::milliseconds delay{0};
    };

    void handleCommand(const QString& line, const QHostAddress& host, quint16 port);
    Answer execute(const QString& line);
    bool setValue(const QString& head, const QString& value);
    void reply(const QByteArray& records, const QHostAddress& host, quint16 port);
    void replyText(const QString& text, const QHostAddress& host, quint16 port);
    QByteArray identityRecord() const;
    QString pppStatus() const;
    QString modemStatus() const;
    void reboot();
    void comeUp();
    void startLink();
    void dropLink();
    void changed();
    void log(const QString& line);

    SimUnitIdentity mIdentity;
    SimUnitBehaviour mBehaviour;
    SimUnitConfig mFactory;
    SimUnitConfig mSaved;
    SimUnitConfig mRunning;
    bool mUp = true;
    bool mLinkUp = false;
    int mReboots = 0;
    // Answers and timers of an earlier life do not survive a reboot.
    int mLife = 0;
    QTimer mRebootTimer;
    QTimer mLinkTimer;
    QString mStateFile;
    QElapsedTimer mClock;
};
