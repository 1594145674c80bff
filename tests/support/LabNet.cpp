/*
 * Builds throwaway network labs for tests out of Linux network namespaces by driving the iproute2
 * `ip` tool. The constructor picks a name prefix from this process's pid and deletes namespaces
 * left by dead test processes. addHost and addLan create namespaces, where a LAN is a namespace
 * holding bridge br0, and attach joins a host to a LAN with a veth pair whose ends are created
 * directly in each namespace. run and start execute commands in a host through `ip netns exec`,
 * and enter moves the calling thread into a host until the guard dies. Created namespaces and
 * background processes are recorded so the destructor can end the processes first and then delete
 * the namespaces.
 */
#include "LabNet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Every namespace name is this prefix, the owning pid and a dash, which removeStaleNamespaces
// parses back; with pid 4321 and role pc the name is kvt4321-pc.
constexpr const char* kNamespacePrefix = "kvt";

// Path of the file that `ip netns add` creates for a named namespace; enter opens it to join that
// namespace.
QString namespacePath(const QString& name)
{
    return QStringLiteral("/var/run/netns/") + name;
}

// Prints and aborts instead of returning, so any failed plumbing step ends the whole test process
// at once. It is also used in the Inside destructor, which has no way to report an error.
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "LabNet: %s\n", qPrintable(what));
    std::abort();
}

} // namespace

// The pid in the prefix gives test processes that run at the same time distinct names. Stale
// cleanup runs before anything is created, so leftovers cannot collide with new names.
LabNet::LabNet()
    : mPrefix(QStringLiteral("%1%2").arg(QLatin1String(kNamespacePrefix)).arg(getpid()))
{
    removeStaleNamespaces();
}

// Processes are ended before the namespaces they run in are deleted. Each process still running
// gets terminate, then kill if it has not exited within 2 s, then a further 2 s wait, and every
// QProcess is deleted either way.
LabNet::~LabNet()
{
    for (QProcess* process : std::as_const(mProcesses)) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(2000)) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
        delete process;
    }
    // The exit code of each delete is ignored, so a namespace that is already gone neither aborts
    // teardown nor stops the rest from being removed.
    for (const QString& name : std::as_const(mNamespaces))
        QProcess::execute(QStringLiteral("ip"),
                          {QStringLiteral("netns"), QStringLiteral("delete"), name});
}

// Only the first unmet requirement is reported, with root checked before iproute2; `why` is
// written only on failure and must point to a string then.
bool LabNet::available(QString* why)
{
    if (geteuid() != 0) {
        *why = QStringLiteral("lab tests need root (network namespaces); CI runs them as root");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty()) {
        *why = QStringLiteral("iproute2 (ip) is not installed");
        return false;
    }
    return true;
}

void LabNet::removeStaleNamespaces()
{
    // Namespaces of test processes that died before their teardown.
    const QRegularExpression pattern(
        QStringLiteral("^%1(\\d+)-").arg(QLatin1String(kNamespacePrefix)));
    // If /var/run/netns does not exist the list is empty and nothing is removed.
    const QStringList names = QDir(QStringLiteral("/var/run/netns")).entryList(QDir::Files);
    for (const QString& name : names) {
        const auto match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        // kill with signal 0 only probes whether the pid exists. A namespace is deleted only when
        // its pid is not this process and the probe fails, so namespaces of live test processes
        // stay.
        const pid_t owner = match.captured(1).toInt();
        if (owner != getpid() && kill(owner, 0) != 0)
            QProcess::execute(QStringLiteral("ip"),
                              {QStringLiteral("netns"), QStringLiteral("delete"), name});
    }
}

// stdout and stderr are merged so that a failure message carries all of ip's output. A 10 s
// time-out, a crash and a nonzero exit all end in fail, which aborts.
void LabNet::ip(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), args);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        fail(QStringLiteral("ip %1 failed: %2")
                 .arg(args.join(' '), QString::fromLocal8Bit(process.readAll())));
}

// A role used twice gives the same name, so `ip netns add` fails and the process aborts.
QString LabNet::addHost(const QString& role)
{
    const QString name = mPrefix + '-' + role;
    ip({QStringLiteral("netns"), QStringLiteral("add"), name});
    mNamespaces << name;
    // A new namespace starts with its loopback down; bringing it up lets programs inside reach
    // their own local addresses.
    ip({QStringLiteral("-n"), name, QStringLiteral("link"), QStringLiteral("set"),
        QStringLiteral("lo"), QStringLiteral("up")});
    return name;
}

// A LAN is just another namespace, with role lan-<name>, holding one bridge br0 that attach plugs
// ports into. The returned name is what attach takes as `lan`.
QString LabNet::addLan(const QString& name)
{
    const QString host = addHost(QStringLiteral("lan-") + name);
    ip({QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("add"),
        QStringLiteral("br0"), QStringLiteral("type"), QStringLiteral("bridge")});
    ip({QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"),
        QStringLiteral("br0"), QStringLiteral("up")});
    return host;
}

void LabNet::attach(const QString& host, const QString& lan, const QString& ifname,
                    const QString& mac, const QStringList& addresses)
{
    // The counter grows once per attach across all LANs of this LabNet, giving bridge ports p1, p2
    // and so on.
    const QString port = QStringLiteral("p%1").arg(++mLanCount);
    // Both ends are created straight inside their namespaces, so no name is
    // ever taken in the machine's own namespace.
    QStringList add{QStringLiteral("link"), QStringLiteral("add"), ifname, QStringLiteral("netns"),
                    host};
    // The MAC goes on the host-side end only; an empty string leaves the kernel's choice.
    if (!mac.isEmpty())
        add << QStringLiteral("address") << mac;
    add << QStringLiteral("type") << QStringLiteral("veth") << QStringLiteral("peer")
        << QStringLiteral("name") << port << QStringLiteral("netns") << lan;
    ip(add);
    // The bridge-side port is enslaved to br0 and brought up in one command; until then no frame
    // from this host crosses the LAN.
    ip({QStringLiteral("-n"), lan, QStringLiteral("link"), QStringLiteral("set"), port,
        QStringLiteral("master"), QStringLiteral("br0"), QStringLiteral("up")});
    // Addresses use ip's address/prefix form and are added before the link comes up; an empty list
    // leaves the interface without an address.
    for (const QString& address : addresses)
        ip({QStringLiteral("-n"), host, QStringLiteral("addr"), QStringLiteral("add"), address,
            QStringLiteral("dev"), ifname});
    ip({QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"), ifname,
        QStringLiteral("up")});
}

// Waits synchronously. On a time-out the child is killed, -1 is returned and `out` is left
// untouched. stderr is forwarded to the test's own stderr and only stdout is captured. A crash
// also returns -1, but `out` is still filled.
int LabNet::run(const QString& host, const QStringList& command, QString* out, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ip"),
                  QStringList{QStringLiteral("netns"), QStringLiteral("exec"), host} + command);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// stdout and stderr are both forwarded, so the background command's output appears in the test's
// output. The returned QProcess stays owned by this LabNet, which deletes it in the destructor.
QProcess* LabNet::start(const QString& host, const QStringList& command)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Teardown ends it, but a test process that dies first (a crash, an
    // abort, a time-out's kill) must not leave it running, holding the
    // output that ctest reads.
    const pid_t testProcess = getpid();
    // Runs in the child between fork and exec. PR_SET_PDEATHSIG has the kernel SIGKILL the child
    // once its parent dies, and checking getppid afterwards catches a parent that died before the
    // request took effect. If either check fails, the child exits with 127 instead of running.
    process->setChildProcessModifier([testProcess] {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != testProcess)
            _exit(127);
    });
    process->start(QStringLiteral("ip"),
                   QStringList{QStringLiteral("netns"), QStringLiteral("exec"), host} + command);
    // A start that does not succeed within 5 s aborts, so only started processes are added to
    // mProcesses.
    if (!process->waitForStarted(5000))
        fail(QStringLiteral("could not start %1 in %2").arg(command.join(' '), host));
    mProcesses << process;
    return process;
}

std::unique_ptr<LabNet::Inside> LabNet::enter(const QString& host)
{
    // The current namespace is read from thread-self because setns moves only the calling thread.
    // This descriptor is kept in the guard for the way back, while the target descriptor is closed
    // once joined.
    const int previous = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target =
        open(QFile::encodeName(namespacePath(host)).constData(), O_RDONLY | O_CLOEXEC);
    if (previous < 0 || target < 0 || setns(target, CLONE_NEWNET) != 0)
        fail(QStringLiteral("cannot enter namespace %1").arg(host));
    close(target);
    return std::unique_ptr<Inside>(new Inside(previous));
}

// Moves the thread back to the namespace it had at enter and closes that descriptor. It has to run
// on the thread that called enter, because setns acts on the calling thread alone.
LabNet::Inside::~Inside()
{
    if (setns(mPrevious, CLONE_NEWNET) != 0)
        fail(QStringLiteral("cannot return to the previous namespace"));
    close(mPrevious);
}
