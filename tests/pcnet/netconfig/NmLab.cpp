/*
 * Builds a disposable lab for tests against NetworkManager. It has a pc namespace with two links
 * on one LAN, a unit namespace serving DHCP through dnsmasq, a private system bus, and a
 * NetworkManager that is confined to pc and manages only pc0. The constructor runs setUp and keeps
 * the reason for any failure in mWhy. Every daemon starts through startDaemon and is recorded in
 * mDaemons, which the destructor tears down in reverse order. Tests drive the daemon with nmcli
 * through runInPc, cut pc0's carrier or pause daemons with signals, and waitUntil wakes on the
 * daemon's property changes on the private bus.
 */
#include "NmLab.h"

#include "app/EventWait.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <signal.h>
#include <sys/prctl.h>

namespace
{

// Single quotes keep paths with spaces whole inside the sh -ec scripts built below.
QString quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// True only when the whole UTF-8 text was written; any earlier content of the file is replaced.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// A bus that lets everybody talk to everybody, with no services to start.
QString busConfig(const QString& socket)
{
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                          "Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>system</type>\n"
                          "  <listen>unix:path=%1</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow user=\"*\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "    <allow send_destination=\"*\"/>\n"
                          "    <allow receive_sender=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(socket);
}

// Keyfiles in our folder, only pc0 managed, and nothing that reaches beyond
// the namespace: no resolv.conf, no host name, no connectivity check, no
// profiles made up for new devices.
QString daemonConfig(const QString& keyfiles)
{
    return QStringLiteral("[main]\n"
                          "plugins=keyfile\n"
                          "dns=none\n"
                          "rc-manager=unmanaged\n"
                          "hostname-mode=none\n"
                          "systemd-resolved=false\n"
                          "no-auto-default=*\n"
                          "[keyfile]\n"
                          "path=%1\n"
                          "unmanaged-devices=except:interface-name:pc0\n"
                          "[connectivity]\n"
                          "enabled=false\n"
                          "[logging]\n"
                          "level=WARN\n")
        .arg(keyfiles);
}

// Turns every change the daemon announces on its bus into a Qt signal that
// a wait can wake on.
class DaemonChanges : public QObject
{
    Q_OBJECT
public:
    // Each instance opens its own connection, named with a number from sCount, so waits can
    // overlap and each destructor closes only its own.
    explicit DaemonChanges(const QString& busAddress)
        : mName(QStringLiteral("nmlab-changes-%1").arg(++sCount)),
          mBus(QDBusConnection::connectToBus(busAddress, mName))
    {
        // No path: the devices, their IP configurations and the rest alike.
        mBus.connect(QStringLiteral("org.freedesktop.NetworkManager"), QString(),
                     QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    ~DaemonChanges() override { QDBusConnection::disconnectFromBus(mName); }

signals:
    void changed();

private slots:
    // The arguments are ignored, because any change at all should wake the wait.
    void onPropertiesChanged(const QString&, const QVariantMap&, const QStringList&)
    {
        emit changed();
    }

private:
    static inline int sCount = 0;
    QString mName;
    QDBusConnection mBus;
};

} // namespace

NmLab::NmLab()
{
    // setUp names its known failures in mWhy; this fallback keeps mWhy non-empty whenever setUp
    // fails.
    if (!setUp() && mWhy.isEmpty())
        mWhy = QStringLiteral("the lab did not come up");
}

NmLab::~NmLab()
{
    // Reverse order stops the DHCP server and NetworkManager before the bus they use. Each gets
    // five seconds after SIGTERM, then SIGKILL and two more seconds; processes that failed to
    // start are in the list too.
    for (auto it = mDaemons.rbegin(); it != mDaemons.rend(); ++it) {
        QProcess* process = *it;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
        delete process;
    }
}

bool NmLab::setUp()
{
    // Each program is looked for on PATH first, then in /usr/sbin and /sbin, where daemons often
    // live outside an ordinary user's PATH.
    for (const char* program :
         {"NetworkManager", "nmcli", "nm-online", "dbus-daemon", "dnsmasq", "unshare", "setpriv"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty() &&
            QStandardPaths::findExecutable(QString::fromLatin1(program),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty()) {
            mWhy = QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(program);
            return false;
        }
    }
    if (!mDir.isValid()) {
        mWhy = QStringLiteral("no temporary folder");
        return false;
    }
    // An unprivileged caller must reach the bus socket.
    QFile::setPermissions(mDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                           QFile::ExeGroup);

    // mLan is a namespace of its own that holds the LAN-side peers of attached links, which is
    // where setCarrier looks for pc0's peer.
    mLan = mLab.addLan(QStringLiteral("lan"));
    const QString& lan = mLan;
    mPc = mLab.addHost(QStringLiteral("pc"));
    mUnit = mLab.addHost(QStringLiteral("unit"));
    // pc0 is the only link the daemon configuration lets it manage; pc1 stays unmanaged.
    mLab.attach(mPc, lan, QStringLiteral("pc0"), QString::fromLatin1(kManagedMac));
    mLab.attach(mPc, lan, QStringLiteral("pc1"), QString::fromLatin1(kUnmanagedMac));
    // The unit's eth0 gets kUnitAddress with a /24 prefix and no MAC of its own.
    mLab.attach(mUnit, lan, QStringLiteral("eth0"), {},
                {QString::fromLatin1(kUnitAddress) + QStringLiteral("/24")});

    const QString socket = mDir.filePath(QStringLiteral("bus"));
    const QString keyfiles = mDir.filePath(QStringLiteral("keyfiles"));
    const QString confd = mDir.filePath(QStringLiteral("conf.d"));
    // Short-circuiting writes bus.conf, then nm.conf, then makes both folders, and stops at the
    // first failure.
    if (!writeFile(mDir.filePath(QStringLiteral("bus.conf")), busConfig(socket)) ||
        !writeFile(mDir.filePath(QStringLiteral("nm.conf")), daemonConfig(keyfiles)) ||
        !QDir().mkpath(keyfiles) || !QDir().mkpath(confd)) {
        mWhy = QStringLiteral("cannot write the configuration");
        return false;
    }

    // With --print-address the bus writes a line only once it listens, so readable output means
    // the socket is ready.
    QProcess* bus = startDaemon(
        mPc, QStringLiteral("exec dbus-daemon --nofork --print-address --config-file=%1")
                 .arg(quoted(mDir.filePath(QStringLiteral("bus.conf")))));
    if (!bus || !bus->waitForReadyRead(10000)) {
        mWhy = QStringLiteral("the private bus did not start");
        return false;
    }
    mBusAddress = QStringLiteral("unix:path=") + socket;
    // Children started after this inherit the variable, so nmcli run in pc reaches the private
    // bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", mBusAddress.toUtf8());

    // In its own mount namespace the daemon sees /sys read-only and fresh tmpfs on /run and its
    // state folder, so its writes there stay private; sh -e stops at the first failed mount.
    const QString daemon =
        QStringLiteral(
            "mount -o remount,ro /sys && mount -t tmpfs tmpfs /run && "
            "mount -t tmpfs tmpfs /var/lib/NetworkManager && "
            "exec NetworkManager --no-daemon --config=%1 --config-dir=%2 --system-config-dir=%2 "
            "--intern-config=%3 --state-file=%4 --pid-file=%5")
            .arg(quoted(mDir.filePath(QStringLiteral("nm.conf"))), quoted(confd),
                 quoted(mDir.filePath(QStringLiteral("intern.conf"))),
                 quoted(mDir.filePath(QStringLiteral("nm.state"))),
                 quoted(mDir.filePath(QStringLiteral("nm.pid"))));
    // The bus is named to the daemon itself, not left to the environment.
    mNetworkManager = startDaemon(
        mPc, QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=%1 exec unshare --mount --uts sh -ec %2")
                 .arg(quoted(mBusAddress), quoted(daemon)));
    if (!mNetworkManager) {
        mWhy = QStringLiteral("NetworkManager did not start");
        return false;
    }
    // nm-online -s waits up to 30 seconds for startup to complete, while runInPc allows the
    // process 40 seconds.
    if (runInPc({QStringLiteral("nm-online"), QStringLiteral("-s"), QStringLiteral("-q"),
                 QStringLiteral("-t"), QStringLiteral("30")},
                nullptr, 40000) != 0) {
        mWhy = QStringLiteral("NetworkManager did not finish starting");
        return false;
    }
    // The pc0 device state must start with 30; an nmcli failure gives empty text and also fails
    // this check.
    if (!nmcli({QStringLiteral("-g"), QStringLiteral("GENERAL.STATE"), QStringLiteral("device"),
                QStringLiteral("show"), QStringLiteral("pc0")})
             .startsWith(QLatin1String("30"))) {
        mWhy = QStringLiteral("NetworkManager does not manage pc0");
        return false;
    }

    const QString dhcp =
        QStringLiteral("exec dnsmasq --no-daemon --conf-file=/dev/null --port=0 --interface=eth0 "
                       "--bind-interfaces --no-ping --user=root "
                       "--dhcp-range=192.168.0.100,192.168.0.150,255.255.255.0,1h "
                       "--dhcp-option=option:router,%1 --dhcp-option=option:dns-server,%1 "
                       "--dhcp-leasefile=%2 --pid-file=%3")
            .arg(QString::fromLatin1(kDhcpRouter), quoted(mDir.filePath(QStringLiteral("leases"))),
                 quoted(mDir.filePath(QStringLiteral("dnsmasq.pid"))));
    mDhcpServer = startDaemon(mUnit, dhcp);
    if (!mDhcpServer) {
        mWhy = QStringLiteral("the DHCP server did not start");
        return false;
    }
    return true;
}

// Each process is recorded in mDaemons before the start check, so the destructor reaps it even
// when nullptr is returned; stderr is appended to daemons.log.
QProcess* NmLab::startDaemon(const QString& host, const QString& script)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(mDir.filePath(QStringLiteral("daemons.log")), QIODevice::Append);
    // `ip netns exec` and the shell hand their process on with exec, so the
    // daemon itself is this child, and it dies with the test process.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // ip netns exec runs sh -e with the script inside the given host's namespace.
    process->start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), host,
                                          QStringLiteral("sh"), QStringLiteral("-ec"), script});
    mDaemons << process;
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

void NmLab::setCarrier(bool present)
{
    // pc0's peer is the port on the LAN whose index pc0 names as its link.
    QString out;
    mLab.run(mPc,
             {QStringLiteral("ip"), QStringLiteral("-o"), QStringLiteral("link"),
              QStringLiteral("show"), QStringLiteral("pc0")},
             &out);
    // From a line such as "5: pc0@if6: ..." this takes the text between "@if" and the next colon,
    // here 6, the peer's index.
    const QString peerIndex = out.section(QStringLiteral("@if"), 1).section(QLatin1Char(':'), 0, 0);
    mLab.run(mLan, {QStringLiteral("ip"), QStringLiteral("-o"), QStringLiteral("link")}, &out);
    // Keeps the first line of the LAN's link list that begins with "6: ".
    const QString peerLine = out.split(QLatin1Char('\n'))
                                 .filter(QRegularExpression(QStringLiteral("^%1: ").arg(peerIndex)))
                                 .value(0);
    // From "6: p1@if5: ..." this takes the name before the "@", here p1.
    const QString peer =
        peerLine.section(QStringLiteral(": "), 1, 1).section(QLatin1Char('@'), 0, 0);
    // Setting the peer down or up is how pc0 loses or regains its carrier.
    mLab.ip({QStringLiteral("-n"), mLan, QStringLiteral("link"), QStringLiteral("set"), peer,
             present ? QStringLiteral("up") : QStringLiteral("down")});
}

void NmLab::freezeDaemon(bool frozen)
{
    // SIGSTOP leaves the daemon unable to react to anything until SIGCONT resumes it.
    kill(pid_t(mNetworkManager->processId()), frozen ? SIGSTOP : SIGCONT);
}

void NmLab::freezeDhcpServer(bool frozen)
{
    kill(pid_t(mDhcpServer->processId()), frozen ? SIGSTOP : SIGCONT);
}

// Starts another bus with the same open policy but nothing on it, under a new numbered name so
// sockets never clash. Returns its address, or empty text if writing the config or starting the
// bus fails.
QString NmLab::startEmptyBus()
{
    const QString name = QStringLiteral("empty%1").arg(++mExtraBuses);
    const QString socket = mDir.filePath(name + QStringLiteral(".bus"));
    const QString config = mDir.filePath(name + QStringLiteral(".conf"));
    if (!writeFile(config, busConfig(socket)))
        return {};
    QProcess* bus = startDaemon(
        mPc, QStringLiteral("exec dbus-daemon --nofork --print-address --config-file=%1")
                 .arg(quoted(config)));
    if (!bus || !bus->waitForReadyRead(10000))
        return {};
    return QStringLiteral("unix:path=") + socket;
}

int NmLab::runInPc(const QStringList& command, QString* out, int timeoutMs)
{
    return mLab.run(mPc, command, out, timeoutMs);
}

QString NmLab::nmcli(const QStringList& args)
{
    QString out;
    // Any non-zero exit yields empty text; otherwise the output comes back trimmed.
    if (runInPc(QStringList{QStringLiteral("nmcli")} + args, &out) != 0)
        return {};
    return out.trimmed();
}

// Deletes each profile that nmcli lists by UUID, one per line, ignoring failures.
void NmLab::removeProfiles()
{
    const QStringList uuids = nmcli({QStringLiteral("-g"), QStringLiteral("UUID"),
                                     QStringLiteral("connection"), QStringLiteral("show")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& uuid : uuids)
        nmcli({QStringLiteral("connection"), QStringLiteral("delete"), uuid});
}

// Starts from no profiles, so base is the only one. It is added for pc0 with autoconnect off plus
// the caller's property pairs, then brought up with a 20-second wait; the result is true only if
// both steps exit 0.
bool NmLab::addProfile(const QStringList& properties)
{
    removeProfiles();
    const QStringList add{QStringLiteral("connection"),  QStringLiteral("add"),
                          QStringLiteral("type"),        QStringLiteral("ethernet"),
                          QStringLiteral("ifname"),      QStringLiteral("pc0"),
                          QStringLiteral("con-name"),    QStringLiteral("base"),
                          QStringLiteral("autoconnect"), QStringLiteral("no")};
    if (runInPc(QStringList{QStringLiteral("nmcli")} + add + properties) != 0)
        return false;
    return runInPc({QStringLiteral("nmcli"), QStringLiteral("--wait"), QStringLiteral("20"),
                    QStringLiteral("connection"), QStringLiteral("up"), QStringLiteral("base")}) ==
           0;
}

// Reads fields of the first listed profile, which after addProfile is base alone; returns empty
// text when there is none.
QString NmLab::profile(const QString& fields)
{
    const QString uuid = nmcli({QStringLiteral("-g"), QStringLiteral("UUID"),
                                QStringLiteral("connection"), QStringLiteral("show")})
                             .section(QLatin1Char('\n'), 0, 0);
    if (uuid.isEmpty())
        return {};
    return nmcli(
        {QStringLiteral("-g"), fields, QStringLiteral("connection"), QStringLiteral("show"), uuid});
}

QString NmLab::device(const QString& fields)
{
    return nmcli({QStringLiteral("-g"), fields, QStringLiteral("device"), QStringLiteral("show"),
                  QStringLiteral("pc0")});
}

bool NmLab::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // Subscribed before the first look, so no change goes unnoticed.
    DaemonChanges changes(mBusAddress);
    EventWait wait(timeout);
    wait.wakeOn(&changes, &DaemonChanges::changed);
    return wait.until(done);
}

#include "NmLab.moc"
