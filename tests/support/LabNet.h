#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

// A private network of test hosts: each host is a network namespace named
// after this test process, LANs are bridges in a namespace of their own, and
// nothing is connected to the machine's real interfaces, so no packet of a
// test ever leaves the namespaces made here. Everything is removed when the
// LabNet is destroyed; namespaces left behind by a crashed test process are
// removed by the next LabNet.
class LabNet
{
public:
    LabNet();
    ~LabNet();

    LabNet(const LabNet&) = delete;
    LabNet& operator=(const LabNet&) = delete;

    // Whether lab tests can run here (root and iproute2); `why` says what is missing.
    static bool available(QString* why);

    // A new host with loopback up; returns the namespace name.
    QString addHost(const QString& role);
    // A new LAN (a bridge) that hosts can be attached to.
    QString addLan(const QString& name);
    // Gives `host` an interface `ifname` on `lan`, with an optional MAC and
    // addresses ("192.168.0.1/24"), and brings it up.
    void attach(const QString& host, const QString& lan, const QString& ifname,
                const QString& mac = {}, const QStringList& addresses = {});

    // Runs a command in `host` and waits for it; returns its exit code
    // (-1 when it could not run or timed out). Standard output goes to `out`.
    int run(const QString& host, const QStringList& command, QString* out = nullptr,
            int timeoutMs = 30000);
    // Runs `ip` in the host namespace of the machine (for namespace plumbing);
    // fails the test process loudly when it does not succeed.
    void ip(const QStringList& args);
    // Starts a command in `host` in the background; it is killed on teardown.
    QProcess* start(const QString& host, const QStringList& command);

    // While the returned guard lives, sockets this thread opens belong to `host`.
    class Inside
    {
    public:
        ~Inside();
        Inside(Inside&&) = delete;

    private:
        friend class LabNet;
        explicit Inside(int previousNamespace) : mPrevious(previousNamespace) {}
        int mPrevious;
    };
    std::unique_ptr<Inside> enter(const QString& host);

    QString prefix() const { return mPrefix; }

private:
    void removeStaleNamespaces();

    QString mPrefix;
    QStringList mNamespaces;
    QList<QProcess*> mProcesses;
    int mLanCount = 0;
};

// Skips the test function (from initTestCase: the whole test) where lab tests
// cannot run, saying why.
#define KV_SKIP_UNLESS_LAB()                                                                       \
    do {                                                                                           \
        QString labMissing;                                                                        \
        if (!LabNet::available(&labMissing))                                                       \
            QSKIP(qPrintable(labMissing));                                                         \
    } while (false)
