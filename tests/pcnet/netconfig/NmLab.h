#pragma once

#include "LabNet.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

// A real NetworkManager daemon for tests, shut in with its test LAN:
//
//   namespace "pc":   pc0 (managed by the daemon), pc1 (left unmanaged)
//   namespace "unit": eth0 192.168.0.99/24, and a DHCP server handing out
//                     192.168.0.100-150 with router and name server 192.168.0.98
//
// The daemon talks on a private system bus (a dbus-daemon of ours with a
// socket in a temporary folder) and runs in a mount and UTS namespace of its
// own where /sys is read-only (so it manages devices without udev) and /run,
// its state folders and its configuration folders are private, so it can
// neither see the machine's interfaces nor touch the machine's files, bus or
// host name. Every process dies with the test process, even when it crashes;
// the folder and the namespaces go when the NmLab does.
class NmLab
{
public:
    static constexpr const char* kManagedMac = "02:4B:56:00:00:01";
    static constexpr const char* kUnmanagedMac = "02:4B:56:00:00:02";
    static constexpr const char* kDhcpRouter = "192.168.0.98";
    static constexpr const char* kUnitAddress = "192.168.0.99";

    NmLab();
    ~NmLab();

    NmLab(const NmLab&) = delete;
    NmLab& operator=(const NmLab&) = delete;

    // Whether the daemon came up; `why` says what failed.
    bool ready() const { return mWhy.isEmpty(); }
    QString why() const { return mWhy; }

    // The address of the daemon's bus (also put into DBUS_SYSTEM_BUS_ADDRESS).
    QString busAddress() const { return mBusAddress; }
    // Starts another bus on which nobody is NetworkManager; returns its address.
    QString startEmptyBus();

    // Plugs pc0's cable in or out: its peer on the LAN goes up or down.
    void setCarrier(bool present);

    // Stops or resumes the daemon, so that it hangs without going away.
    void freezeDaemon(bool frozen);
    // Stops or resumes the DHCP server, so that no lease is handed out.
    void freezeDhcpServer(bool frozen);

    // Runs a command in the "pc" namespace; standard output in `out`.
    int runInPc(const QStringList& command, QString* out = nullptr, int timeoutMs = 30000);
    // nmcli's terse output, trimmed; empty when it failed.
    QString nmcli(const QStringList& args);

    // Deletes every connection profile, leaving pc0 without one.
    void removeProfiles();
    // Adds a profile "base" for pc0 with the given nmcli properties and waits
    // until it is active; false when it did not come up.
    bool addProfile(const QStringList& properties);
    // Fields of the one profile of pc0 ("ipv4.method,ipv4.addresses").
    QString profile(const QString& fields);
    // Fields of pc0's state in force ("IP4.ADDRESS,IP4.GATEWAY").
    QString device(const QString& fields);

    // Lets events run until `done` holds, asking it again each time the
    // daemon reports a change of any of its objects; false when `timeout`
    // passes first.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    QString folder() const { return mDir.path(); }

private:
    bool setUp();
    QProcess* startDaemon(const QString& host, const QString& script);

    QTemporaryDir mDir;
    LabNet mLab;
    QString mPc;
    QString mUnit;
    QString mLan;
    QString mBusAddress;
    QList<QProcess*> mDaemons; // in start order; stopped in reverse
    QProcess* mNetworkManager = nullptr;
    QProcess* mDhcpServer = nullptr;
    int mExtraBuses = 0;
    QString mWhy;
};
