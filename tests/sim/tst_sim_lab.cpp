// kv5300-sim and kv5300ctl on real sockets, in namespaces of this test: the
// tool's query and send against simulated units, and a unit refusing a
// datagram with a wrong digest.

#include "LabNet.h"
#include "app/EventWait.h"
#include "zing/HashDll.h"
#include "zing/ZingDatagram.h"
#include "zing/ZingReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace std::chrono_literals;

namespace
{

// Joins the directory from KV_BIN_DIR with the program name; an unset variable leaves just a
// leading slash.
QString binary(const char* name)
{
    return qEnvironmentVariable("KV_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

class TestSimLab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without the lab this skips the whole test case; otherwise it builds a PC and two unit
        // hosts on one LAN, each with a fixed MAC and address.
        KV_SKIP_UNLESS_LAB();
        QVERIFY(mDir.isValid());
        mLab = std::make_unique<LabNet>();
        mPc = mLab->addHost(QStringLiteral("pc"));
        const QString plain = mLab->addHost(QStringLiteral("u1"));
        const QString picky = mLab->addHost(QStringLiteral("u2"));
        const QString lan = mLab->addLan(QStringLiteral("lan"));
        mLab->attach(mPc, lan, QStringLiteral("eth0"), QStringLiteral("02:00:00:00:00:01"),
                     {QStringLiteral("192.168.0.1/24")});
        mLab->attach(plain, lan, QStringLiteral("eth0"), QStringLiteral("02:00:00:00:00:11"),
                     {QStringLiteral("192.168.0.11/24")});
        mLab->attach(picky, lan, QStringLiteral("eth0"), QStringLiteral("02:00:00:00:00:12"),
                     {QStringLiteral("192.168.0.12/24")});
        // Started with no options: one KV5300 with its host's MAC and address.
        mLab->start(plain, {binary("kv5300-sim")});
        // The picky unit overrides serial, PC MAC, address, unit id and model, and the id and
        // model strings keep their spaces and backslash sequences so the query output below can be
        // compared byte for byte; it also replies by unicast and writes a state file.
        mLab->start(picky,
                    {binary("kv5300-sim"), QStringLiteral("--serial"), QStringLiteral("20070012"),
                     QStringLiteral("--pc-mac"), QStringLiteral("02:00:00:00:00:01"),
                     QStringLiteral("--ip"), QStringLiteral("0.0.0.0"), QStringLiteral("--unit-id"),
                     QStringLiteral(" spare\\t"), QStringLiteral("--model"),
                     QStringLiteral("\\x01kv5300 GPRS "), QStringLiteral("--unicast"),
                     QStringLiteral("--state-file"), stateFile()});
        // The state file appears once the picky unit runs; the plain one
        // answers within the tool's first query anyway.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stateFile()), 10000);
    }

    void queryListsEveryUnit()
    {
        QString out;
        QCOMPARE(ctl({QStringLiteral("query")}, &out), 0);
        // Sorting puts the plain unit (serial 20070001) first; each line is tab-separated,
        // starting with serial, MAC and address, and the plain unit's sixth field onward is just
        // the model.
        QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).section(QLatin1Char('\t'), 0, 2),
                 QStringLiteral("20070001\t02:00:00:00:00:11\t192.168.0.11"));
        QCOMPARE(lines.at(0).section(QLatin1Char('\t'), 5), QStringLiteral("KV5300"));
        // The picky unit's fields come back exactly as they were passed on its command line,
        // leading and trailing spaces and backslashes included.
        QCOMPARE(lines.at(1), QStringLiteral("20070012\t02:00:00:00:00:12\t0.0.0.0\t spare\\t\t"
                                             "VEL-GPRS-01\\rModelId=\\x01kv5300 GPRS \t"
                                             "\\x01kv5300 GPRS "));

        // Naming a serial restricts the query to that unit: one line, starting with its serial.
        QCOMPARE(ctl({QStringLiteral("query"), QStringLiteral("20070012")}, &out), 0);
        QCOMPARE(out.count(QLatin1Char('\n')), 1);
        QVERIFY(out.startsWith(QLatin1String("20070012\t")));
    }

    void sendChangesTheUnit()
    {
        QString out;
        QCOMPARE(ctl({QStringLiteral("send"), QStringLiteral("20070012"),
                      QStringLiteral("eth 0 ipaddr \"192.168.0.77\"")},
                     &out),
                 0);
        // Output is the serial, a tab and the response with its carriage return and line feed
        // written as escapes, then a real newline.
        QCOMPARE(out, QStringLiteral("20070012\tOK\\r\\n\n"));
        QFile file(stateFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The picky unit's state file shows the changed address among its running values.
        const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(state["running"].toObject()["ethIp"].toString(), QStringLiteral("192.168.0.77"));

        // A unit that is not there: nothing heard, a failure.
        QCOMPARE(ctl({QStringLiteral("send"), QStringLiteral("999"), QStringLiteral("AT")}, &out),
                 1);
        QCOMPARE(out, QString());
    }

    void wrongDigestIsRefused_data()
    {
        QTest::addColumn<QByteArray>("signingMac");
        QTest::addColumn<bool>("answered");
        QTest::newRow("signed with the PC MAC") << QByteArray::fromHex("020000000001") << true;
        QTest::newRow("signed with another MAC") << QByteArray::fromHex("020000000002") << false;
    }

    void wrongDigestIsRefused()
    {
        QFETCH(QByteArray, signingMac);
        QFETCH(bool, answered);
        // Held until the function returns, so the socket below is created and used inside the PC
        // host.
        const auto inside = mLab->enter(mPc);
        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress::AnyIPv4, 0));
        QByteArray body;
        // Addressed to the picky unit's serial, whose --pc-mac makes it check the digest, so only
        // the row signed with that MAC is answered.
        Zing::AppendRecord(body, 20070012, Zing::Command, true, true, QStringLiteral("AT"));
        socket.writeDatagram(body + HashDll::instance().digestOf(body, signingMac),
                             QHostAddress(QStringLiteral("192.168.0.12")), 7477);

        QStringList responses;
        // When no answer is expected the wait always runs to its timeout, so that row uses a
        // shorter one.
        EventWait wait(answered ? 5s : 1500ms);
        wait.wakeOn(&socket, &QUdpSocket::readyRead);
        // Drains every pending datagram on each wake and stops as soon as any response has been
        // read.
        wait.until([&] {
            while (socket.hasPendingDatagrams()) {
                for (const ZingEvent& event :
                     Zing::ParseDatagram(socket.receiveDatagram().data()).events) {
                    if (const auto* response = std::get_if<ZingResponse>(&event))
                        responses << response->response;
                }
            }
            return !responses.isEmpty();
        });
        QCOMPARE(responses, answered ? QStringList{QStringLiteral("\r\nOK\r\n")} : QStringList());
    }

    void labScriptRunsACommandAmongUnits()
    {
        QString out;
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(KV_LAB_SCRIPT), QStringLiteral("--bin"),
                      qEnvironmentVariable("KV_BIN_DIR"), QStringLiteral("--unit"),
                      QStringLiteral("192.168.0.2"), QStringLiteral("--serial"),
                      QStringLiteral("4242"), QStringLiteral("--"), QStringLiteral("kv5300ctl"),
                      QStringLiteral("query")});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        // The first line of the query output starts with that unit's serial, MAC and address.
        QVERIFY(
            script.readAllStandardOutput().startsWith("4242\t02:00:00:00:00:02\t192.168.0.2\t"));
    }

private:
    QString stateFile() const { return mDir.filePath(QStringLiteral("u2.json")); }

    int ctl(const QStringList& args, QString* out)
    {
        // Runs kv5300ctl on the PC host with the given arguments, captures its output into out and
        // returns what run returns, which the tests compare as an exit code.
        return mLab->run(mPc, QStringList{binary("kv5300ctl")} + args, out);
    }

    // Holds the picky unit's state file for the whole test case and is removed with the test
    // object.
    QTemporaryDir mDir;
    std::unique_ptr<LabNet> mLab;
    QString mPc;
};

QTEST_GUILESS_MAIN(TestSimLab)
#include "tst_sim_lab.moc"
