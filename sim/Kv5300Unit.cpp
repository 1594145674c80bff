/*
 * Simulates one unit that answers Zing datagrams. receive() filters each datagram by serial,
 * record code and digest. A query gets an identity record, and each command line goes to
 * handleCommand(), which applies silence, refusal, a scripted answer or execute(), then sends the
 * text replies at once or after a delay. Three profiles are kept: factory, saved and running.
 * Commands edit the running profile, a save copies it to saved, and a reboot restarts from saved
 * after downTime. Every state change ends in changed(), and mLife counts boots so that an answer
 * delayed past a reboot is dropped.
 */
#include "sim/Kv5300Unit.h"

#include "sim/ZingRequest.h"
#include "zing/HashDll.h"
#include "zing/ZingDatagram.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace
{

const QString kOk = QStringLiteral("OK\r\n");
const QString kError = QStringLiteral("ERROR\r\n");

// A router command line: its words before the first double quote, folded to
// lower case with single spaces, and the value between the first and the
// last double quote (inserted unescaped by the wizard, so it may hold quotes).
struct CommandLine {
    QString head;
    QString value;
    bool hasValue = false;

    // Example: the line PPP 1  Username "a"b" gives the head "ppp 1 username" and the value a"b. A
    // line with only one quote has no value, and its head stops before that quote.
    explicit CommandLine(const QString& line)
    {
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
        head = (open < 0 ? line : line.left(open)).simplified().toLower();
        hasValue = open >= 0 && close > open;
        if (hasValue)
            value = line.mid(open + 1, close - open - 1);
    }
};

// Both sides are simplified and lower-cased before comparing, so "REBOOT" matches the prefix
// "reboot". An empty prefix list matches nothing.
bool startsWithCommand(const QString& line, const QStringList& prefixes)
{
    const QString folded = line.simplified().toLower();
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& prefix) {
        return folded.startsWith(prefix.simplified().toLower());
    });
}

// PINs and passwords never reach a log in the clear: only the command's name
// is kept, since a secret typed without quotes is part of the head.
QString withoutSecrets(const QString& line)
{
    // Because the head stops at the first quote, a password given with or without quotes is
    // caught, and either way the whole line is replaced.
    const CommandLine command(line);
    for (const QLatin1String secretCommand :
         {QLatin1String("modemcc 0 pin"), QLatin1String("ppp 1 password")}) {
        if (command.head.startsWith(secretCommand))
            return secretCommand + QStringLiteral(" \"********\"");
    }
    return line;
}

// Four dotted numbers, as the router takes them (no shortened forms).
bool isAddress(const QString& text)
{
    // The dot count turns away shortened forms such as "10.1"; the text must then also parse as
    // IPv4.
    return text.count(QLatin1Char('.')) == 3 &&
           QHostAddress(text).protocol() == QAbstractSocket::IPv4Protocol;
}

bool isNumber(const QString& text)
{
    bool ok = false;
    // Accepts only what toUInt reads as an unsigned number, so "-1", "" and "12a" are refused.
    text.toUInt(&ok);
    return ok;
}

QString describe(const QHostAddress& host, quint16 port)
{
    return host.toString() + QLatin1Char(':') + QString::number(port);
}

} // namespace

Kv5300Unit::Kv5300Unit(const SimUnitIdentity& identity, const SimUnitBehaviour& behaviour,
                       QObject* parent)
    : QObject(parent), mIdentity(identity), mBehaviour(behaviour)
{
    // Only the Ethernet address and mask of the factory profile come from the identity; the saved
    // and running profiles start as copies of it.
    mFactory.ethIp = identity.ip;
    mFactory.ethMask = identity.mask;
    mSaved = mFactory;
    mRunning = mFactory;
    // A unit keeps its delays to the millisecond; coarse timers may fire 5% early.
    mRebootTimer.setSingleShot(true);
    mRebootTimer.setTimerType(Qt::PreciseTimer);
    mLinkTimer.setSingleShot(true);
    mLinkTimer.setTimerType(Qt::PreciseTimer);
    connect(&mRebootTimer, &QTimer::timeout, this, &Kv5300Unit::comeUp);
    connect(&mLinkTimer, &QTimer::timeout, this, [this] {
        mLinkUp = true;
        // Example: a SerialNumber of 1000 gives hostPart 1000 % 250 + 2 = 2 and the PPP address
        // 10.64.16.2. Since hostPart lies in 2..251, the third part lies in 16..51.
        const int hostPart = int(Zing::SerialNumber(mIdentity.serial) % 250) + 2;
        mRunning.pppIp = QStringLiteral("10.64.%1.%2").arg(hostPart / 7 + 16).arg(hostPart);
        log(QStringLiteral("GPRS link up, PPP address %1").arg(mRunning.pppIp));
        changed();
    });
    mClock.start();
}

void Kv5300Unit::receive(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    // A rebooting unit ignores every datagram, as a switched-off unit would.
    if (!mUp)
        return;
    const auto request = ParseZingRequest(datagram);
    if (!request)
        return; // a reply of a unit, or not Zing at all
    // An empty serial field addresses every unit; otherwise the serials are compared through
    // SerialNumber, not as text.
    const bool forUs = request->serialField.isEmpty() ||
                       Zing::SerialNumber(QString::fromLatin1(request->serialField)) ==
                           Zing::SerialNumber(mIdentity.serial);
    // A datagram without a query or command record gets no reply and is never checked against the
    // digest.
    const bool asksSomething =
        std::any_of(request->records.cbegin(), request->records.cend(), [](const auto& record) {
            return record.code == Zing::Query || record.code == Zing::Command;
        });
    if (!forUs || !asksSomething)
        return;
    // The digest is checked only when the behaviour names the PC's MAC; without one, any digest is
    // accepted.
    if (mBehaviour.pcMac &&
        HashDll::instance().digestOf(request->body, *mBehaviour.pcMac) != request->digest) {
        log(QStringLiteral("rejected a datagram from %1: wrong digest")
                .arg(describe(sender, senderPort)));
        return;
    }
    // Replies go to the sender's address or to broadcast, but always to the sender's port.
    const QHostAddress replyHost =
        mBehaviour.unicastReplies ? sender : QHostAddress(QHostAddress::Broadcast);
    for (const auto& record : request->records) {
        // Each query or command record gets its own reply, in record order.
        if (record.code == Zing::Query) {
            log(QStringLiteral("query from %1").arg(describe(sender, senderPort)));
            QByteArray records;
            Zing::AppendRecordBytes(records, Zing::Identity, identityRecord());
            reply(records, replyHost, senderPort);
        } else if (record.code == Zing::Command) {
            QString line = QString::fromLatin1(record.value);
            // A trailing CR is dropped before matching, so command prefixes are compared without
            // it.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            handleCommand(line, replyHost, senderPort);
        }
    }
}

void Kv5300Unit::handleCommand(const QString& line, const QHostAddress& host, quint16 port)
{
    log(QStringLiteral("command \"%1\"").arg(withoutSecrets(line)));
    // Silence takes precedence over refusal, scripted answers and late delays, but the command was
    // already logged.
    if (startsWithCommand(line, mBehaviour.silent)) {
        log(QStringLiteral("stays silent"));
        return;
    }
    Answer answer;
    // The first scripted answer whose command starts the line is used; a refusal still wins over
    // it.
    const auto scripted = std::find_if(
        mBehaviour.answers.cbegin(), mBehaviour.answers.cend(),
        [&](const SimScriptedAnswer& script) { return startsWithCommand(line, {script.command}); });
    if (startsWithCommand(line, mBehaviour.refuse))
        answer.responses << kError;
    else if (scripted != mBehaviour.answers.cend())
        answer.responses = scripted->responses;
    else
        answer = execute(line);
    // Every matching late entry is checked and the largest delay kept. It can only lengthen a
    // delay execute() chose, such as the DHCP discover delay.
    for (const auto& late : std::as_const(mBehaviour.late)) {
        if (startsWithCommand(line, {late.command}))
            answer.delay = std::max(answer.delay, late.delay);
    }
    // An empty answer, such as the one a reboot gives, sends nothing. A scripted answer with no
    // responses therefore keeps the unit silent.
    if (answer.responses.isEmpty())
        return;
    if (answer.delay.count() <= 0) {
        for (const QString& text : std::as_const(answer.responses))
            replyText(text, host, port);
        return;
    }
    // The boot count is captured so that a reboot in between drops the delayed answer, even if the
    // unit is up again when the timer fires.
    const int life = mLife;
    QTimer::singleShot(answer.delay, Qt::PreciseTimer, this, [this, life, answer, host, port] {
        if (life != mLife || !mUp)
            return;
        for (const QString& text : answer.responses)
            replyText(text, host, port);
    });
}

Kv5300Unit::Answer Kv5300Unit::execute(const QString& line)
{
    const CommandLine command(line);
    const QString& head = command.head;
    Answer answer;
    // A quoted value always goes to setValue() and gets exactly one OK or ERROR, whatever the
    // head.
    if (command.hasValue) {
        answer.responses << (setValue(head, command.value) ? kOk : kError);
        return answer;
    }
    // Commands that reach the end of this chain get a single OK and a state write; those that
    // return early carry their own answer.
    if (head == QLatin1String("muxon")) {
        mRunning.mux = true;
    } else if (head == QLatin1String("ppp 1 aodion on")) {
        mRunning.gprsOn = true;
        startLink();
    } else if (head == QLatin1String("ppp 1 aodion off")) {
        mRunning.gprsOn = false;
        dropLink();
    } else if (head == QLatin1String("def_route 0 ll_ent ppp")) {
        mRunning.defaultRoute = QStringLiteral("ppp");
    } else if (head == QLatin1String("def_route 0 ll_ent !")) {
        mRunning.defaultRoute = QStringLiteral("!");
    } else if (head == QLatin1String("ppp 1 deact_rq")) {
        dropLink();
    } else if (head.startsWith(QLatin1String("ppp 1 ipaddr ")) && isAddress(head.mid(13))) {
        mRunning.pppIp = head.mid(13);
    } else if (head == QLatin1String("config 0 save")) {
        // Saving copies the whole running profile; splitSave sends the same text as two replies
        // instead of one.
        mSaved = mRunning;
        const QString profile = QStringLiteral("Power Up Profile: config.da0 written\r\nOK\r\n");
        answer.responses
            << (mBehaviour.splitSave
                    ? QStringList{QStringLiteral("Saving configuration...\r\n"), profile}
                    : QStringList{QStringLiteral("Saving configuration...\r\n") + profile});
        changed();
        return answer;
    } else if (head == QLatin1String("fattr -r config.da0")) {
        // Makes the saved file writable; nothing to keep.
    } else if (head == QLatin1String("copy config.fac config.da0")) {
        // Only the saved profile gets the factory settings; the running profile keeps its values
        // until the next reboot.
        mSaved = mFactory;
        answer.responses << QStringLiteral("1 file(s) copied\r\nOK\r\n");
        changed();
        return answer;
    } else if (head == QLatin1String("reboot")) {
        // The responses stay empty, so a rebooting unit answers nothing.
        reboot();
        return answer;
    } else if (head == QLatin1String("at")) {
        answer.responses << QStringLiteral("\r\nOK\r\n");
        return answer;
    } else if (head == QLatin1String("dhcpcli discover eth 0")) {
        // A matching late entry can still raise this delay.
        answer.delay = mBehaviour.dhcpDelay;
        answer.responses << (mBehaviour.dhcpServerPresent
                                 ? QStringLiteral("DHCP server discovered at %1\r\nOK\r\n")
                                       .arg(QStringLiteral("192.168.0.254"))
                                 : QStringLiteral("No answer to DHCP discover\r\nOK\r\n"));
        return answer;
    } else if (head == QLatin1String("ppp 1 status")) {
        answer.responses << pppStatus();
        return answer;
    } else if (head == QLatin1String("modemcc 0 ?")) {
        // The signal is shown negated, so a signal of 70 reads as -70 dBm.
        answer.responses << QStringLiteral("Modem 0\r\nAPN: %1\r\nSignal: -%2 dBm\r\nOK\r\n")
                                .arg(mRunning.apn)
                                .arg(mBehaviour.signal);
        return answer;
    } else if (head == QLatin1String("modemstat ?")) {
        answer.responses << modemStatus();
        return answer;
    } else {
        answer.responses << QStringLiteral("ERROR: unknown command\r\n");
        return answer;
    }
    answer.responses << kOk;
    changed();
    return answer;
}

bool Kv5300Unit::setValue(const QString& head, const QString& value)
{
    static const QStringList dhcpAddresses{QStringLiteral("ipmin"), QStringLiteral("mask"),
                                           QStringLiteral("gateway"), QStringLiteral("dns")};
    static const QStringList dhcpNumbers{QStringLiteral("iprange"), QStringLiteral("lease")};
    // Each head accepts only its own form of value. An invalid value or an unknown head returns
    // false, leaves the running profile untouched and skips changed().
    if (head == QLatin1String("eth 0 ipaddr") && isAddress(value)) {
        mRunning.ethIp = value;
    } else if (head == QLatin1String("eth 0 mask") && isAddress(value)) {
        mRunning.ethMask = value;
    } else if (head.startsWith(QLatin1String("dhcp 0 "))) {
        // Example: "dhcp 0 lease" with "3600" stores lease=3600, while the same head with "abc",
        // or an unlisted key such as "dhcp 0 foo", is refused.
        const QString key = head.mid(7);
        const bool valid = (dhcpAddresses.contains(key) && isAddress(value)) ||
                           (dhcpNumbers.contains(key) && isNumber(value));
        if (!valid)
            return false;
        mRunning.dhcp.insert(key, value);
    } else if (head == QLatin1String("modemcc 0 apn")) {
        mRunning.apn = value;
    } else if (head == QLatin1String("modemcc 0 pin")) {
        mRunning.pin = value;
    } else if (head == QLatin1String("ppp 1 username")) {
        mRunning.pppUsername = value;
    } else if (head == QLatin1String("ppp 1 password")) {
        mRunning.pppPassword = value;
    } else {
        return false;
    }
    changed();
    return true;
}

void Kv5300Unit::reply(const QByteArray& records, const QHostAddress& host, quint16 port)
{
    // The body is the serial field, a separator, the records and an end marker; the digest over
    // that body, made with the unit's own MAC, is appended to it.
    QByteArray body = Zing::SerialField(Zing::SerialNumber(mIdentity.serial)) + Zing::kSeparator;
    body += records;
    body.append(char(Zing::EndOfRecords));
    emit send(body + HashDll::instance().digestOf(body, mIdentity.mac), host, port);
}

void Kv5300Unit::replyText(const QString& text, const QHostAddress& host, quint16 port)
{
    // CR LF pairs are escaped only in the log; the reply carries the text unchanged.
    log(QStringLiteral("answers \"%1\"")
            .arg(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"))));
    QByteArray records;
    Zing::AppendRecordBytes(records, Zing::Response, Zing::Bytes(text));
    reply(records, host, port);
}

QByteArray Kv5300Unit::identityRecord() const
{
    // The reported address is the running Ethernet address, so a change that was not saved shows
    // until the next reboot.
    const QString entries = QStringLiteral("IPadd=%1\rSN=%2\rUnitId=%3\rProductId=%4\rModelId=%5")
                                .arg(mRunning.ethIp, mIdentity.serial, mIdentity.unitId,
                                     mIdentity.productId, mIdentity.modelId);
    return mIdentity.mac.left(6) + Zing::Bytes(entries);
}

QString Kv5300Unit::pppStatus() const
{
    // Only the Up state reports the PPP address; Idle and Connecting report 0.0.0.0.
    const QString state = !mRunning.gprsOn ? QStringLiteral("Idle")
                          : mLinkUp        ? QStringLiteral("Up")
                                           : QStringLiteral("Connecting");
    return QStringLiteral("PPP 1 status: %1\r\nIP Address: %2\r\nOK\r\n")
        .arg(state, mLinkUp ? mRunning.pppIp : QStringLiteral("0.0.0.0"));
}

QString Kv5300Unit::modemStatus() const
{
    // Any SIM state other than Ready answers with its status line alone; startLink also refuses to
    // start in those states.
    switch (mBehaviour.simState) {
    case SimSimState::Ready:
        break;
    case SimSimState::Pin:
        return QStringLiteral("SIM status: SIM PIN\r\nOK\r\n");
    case SimSimState::Puk:
        return QStringLiteral("SIM status: SIM PUK\r\nOK\r\n");
    case SimSimState::NotReady:
        return QStringLiteral("SIM status: Not Ready\r\nOK\r\n");
    }
    return QStringLiteral("SIM status: Ready\r\nNetwork: registered, home\r\nOK\r\n");
}

void Kv5300Unit::reboot()
{
    log(QStringLiteral("rebooting, down for %1 ms").arg(mBehaviour.downTime.count()));
    // Bumping mLife voids every delayed answer that is still pending.
    ++mLife;
    ++mReboots;
    mUp = false;
    dropLink();
    mRebootTimer.start(mBehaviour.downTime);
    changed();
}

void Kv5300Unit::comeUp()
{
    mUp = true;
    // pppIp is reset because a profile saved while the link was up holds its PPP address.
    mRunning = mSaved; // what was not saved is gone
    mRunning.pppIp = QStringLiteral("0.0.0.0");
    log(QStringLiteral("up again"));
    // A saved gprsOn brings the link back after a boot, as "ppp 1 aodion on" would.
    if (mRunning.gprsOn)
        startLink();
    changed();
}

void Kv5300Unit::startLink()
{
    // Does nothing while the link is up or starting, while linkDelay is negative (the link then
    // never comes up), or while the SIM is not Ready.
    if (mLinkUp || mLinkTimer.isActive() || mBehaviour.linkDelay.count() < 0 ||
        mBehaviour.simState != SimSimState::Ready)
        return;
    mLinkTimer.start(mBehaviour.linkDelay);
}

void Kv5300Unit::dropLink()
{
    mLinkTimer.stop();
    if (mLinkUp)
        log(QStringLiteral("GPRS link down"));
    mLinkUp = false;
    mRunning.pppIp = QStringLiteral("0.0.0.0");
}

QJsonObject Kv5300Unit::state() const
{
    return {
        {QStringLiteral("serial"), mIdentity.serial},
        {QStringLiteral("up"), mUp},
        {QStringLiteral("linkUp"), mLinkUp},
        {QStringLiteral("reboots"), mReboots},
        {QStringLiteral("running"), mRunning.toJson()},
        {QStringLiteral("saved"), mSaved.toJson()},
    };
}

void Kv5300Unit::setStateFile(const QString& path)
{
    // Setting a path writes the current state at once.
    mStateFile = path;
    changed();
}

void Kv5300Unit::changed()
{
    if (!mStateFile.isEmpty()) {
        // QSaveFile replaces the state file only on commit, so a reader never sees a half-written
        // file. stateChanged is emitted even without a file or after a failed write.
        QSaveFile file(mStateFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(QJsonDocument(state()).toJson());
            if (!file.commit())
                qWarning("kv5300-sim: cannot write %s", qUtf8Printable(mStateFile));
        }
    }
    emit stateChanged();
}

void Kv5300Unit::log(const QString& line)
{
    // Each line carries the milliseconds since construction and the unit's serial, such as "120 ms
    // SN 1234: up again".
    emit logLine(
        QStringLiteral("%1 ms SN %2: %3").arg(mClock.elapsed()).arg(mIdentity.serial, line));
}
