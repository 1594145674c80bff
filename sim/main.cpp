// kv5300-sim: one simulated KV5300 on a real UDP socket. Run it in a network
// namespace of your own (tests/lab/kv5300-lab.sh makes one), or bound to a
// loopback address, never on a real LAN.

#include "sim/Kv5300Unit.h"
#include "sim/UdpUnitLink.h"
#include "zing/HashDll.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace
{

// One stdout stream serves every log line and the startup line, built on first use; Qt::endl
// flushes it after each line.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Usage mistakes print the reason to stderr and exit with status 2, apart from the status 1 that
// main returns when HashDll is not loaded or the port cannot be bound.
[[noreturn]] void failUsage(const QString& why)
{
    QTextStream(stderr) << "kv5300-sim: " << why << Qt::endl;
    std::exit(2);
}

// "\t", "\r", "\n", "\0", "\\" and "\xHH" let tests put control characters
// around a unit id or model text.
QString unescape(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the very end is kept as it is, since nothing follows it to read as
        // an escape.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            result += c;
            continue;
        }
        // This consumes the character after the backslash; an unknown one stands for itself, so
        // "\\" gives one backslash and "\q" gives "q".
        const QChar next = text.at(++i);
        if (next == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            result += QLatin1Char('\r');
        else if (next == QLatin1Char('n'))
            result += QLatin1Char('\n');
        else if (next == QLatin1Char('0'))
            result += QChar(0);
        else if (next == QLatin1Char('x') && i + 2 < text.size()) {
            // "\x" needs two more characters after the x; with fewer, the last branch applies and
            // a plain "x" is added. "\x41" reads "41" as hex, code 65, one character.
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok)
                failUsage(QStringLiteral("bad escape in %1").arg(text));
            result += QChar(code);
            // This steps over the two hex digits; the loop's own ++i then moves past the second.
            i += 2;
        } else
            result += next;
    }
    return result;
}

QByteArray parseMac(const QString& text)
{
    // Bytes may be split by ":" or "-" in any mix. Each part must be exactly two hex digits and
    // there must be six, so "00:1a:2b:3c:4d:5e" passes while "0:1a:2b:3c:4d:5e" or a seven-part
    // text exits.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[:-]")));
    QByteArray mac;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.size() != 2 || value > 255)
            failUsage(QStringLiteral("not a MAC address: %1").arg(text));
        mac.append(char(value));
    }
    if (mac.size() != 6)
        failUsage(QStringLiteral("not a MAC address: %1").arg(text));
    return mac;
}

std::chrono::milliseconds parseSeconds(const QString& text, const QString& option)
{
    // Timers count an int of milliseconds; a longer delay (or "inf", "nan")
    // would not even convert to one.
    constexpr double kLongestSeconds = std::numeric_limits<int>::max() / 1000.0;
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // The limit is int max divided by 1000, about 2147483.6 seconds. The negated "<=" also fails
    // NaN, for which every comparison is false. Negative values within the limit pass, and
    // --link-delay takes a negative value to mean never.
    if (!ok || !(std::abs(seconds) <= kLongestSeconds))
        failUsage(QStringLiteral("--%1 needs seconds, not %2").arg(option, text));
    // Fractions of a millisecond are cut toward zero: "1.5" gives 1500 ms, and "-0.0004" gives 0.
    return std::chrono::milliseconds(qint64(seconds * 1000));
}

// The host's first working non-loopback interface with an IPv4 address.
void takeHostAddress(SimUnitIdentity& identity)
{
    // The search stops at the first IPv4 entry of the first interface that is up and not loopback;
    // if none is found, the identity keeps its defaults. A host MAC in colon form goes through
    // parseMac, and an interface without one keeps the default MAC.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            identity.ip = entry.ip().toString();
            identity.mask = entry.netmask().toString();
            if (!interface.hardwareAddress().isEmpty())
                identity.mac = parseMac(interface.hardwareAddress());
            return;
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated KV5300 router answering Zing queries and router commands on UDP.\n"
        "Run it only inside a network namespace of your own or on a loopback address."));
    parser.addHelpOption();
    // Entries with a third text take a value named by it; the others are switches read with isSet.
    const QList<QCommandLineOption> options{
        {QStringLiteral("serial"), QStringLiteral("Serial number (default 20070001)."),
         QStringLiteral("N")},
        {QStringLiteral("mac"), QStringLiteral("Unit MAC (default: the host's)."),
         QStringLiteral("MAC")},
        {QStringLiteral("ip"), QStringLiteral("Reported LAN address (default: the host's)."),
         QStringLiteral("A")},
        {QStringLiteral("mask"), QStringLiteral("LAN mask (default: the host's)."),
         QStringLiteral("M")},
        {QStringLiteral("unit-id"), QStringLiteral("Unit id text (escapes \\t \\r \\n \\0 \\xHH)."),
         QStringLiteral("T")},
        {QStringLiteral("product-id"), QStringLiteral("Product id text (escapes as above)."),
         QStringLiteral("T")},
        {QStringLiteral("model"), QStringLiteral("Model text (default KV5300; escapes as above)."),
         QStringLiteral("T")},
        {QStringLiteral("pc-mac"),
         QStringLiteral("Accept only datagrams signed with this PC MAC (default: any digest)."),
         QStringLiteral("MAC")},
        {QStringLiteral("bind"),
         QStringLiteral("Local address (default: all). A loopback address implies --unicast."),
         QStringLiteral("A")},
        {QStringLiteral("port"), QStringLiteral("UDP port (default 7477)."), QStringLiteral("N")},
        {QStringLiteral("unicast"),
         QStringLiteral("Reply to the sender only instead of broadcasting on the LAN.")},
        {QStringLiteral("down-time"),
         QStringLiteral("Seconds silent after \"reboot\" (default 5)."), QStringLiteral("S")},
        {QStringLiteral("link-delay"),
         QStringLiteral("Seconds from GPRS on to a PPP address (default 10; negative: never)."),
         QStringLiteral("S")},
        {QStringLiteral("dhcp-delay"),
         QStringLiteral("Seconds before answering \"dhcpcli discover eth 0\" (default 2)."),
         QStringLiteral("S")},
        {QStringLiteral("dhcp-server"), QStringLiteral("Report another DHCP server on the LAN.")},
        {QStringLiteral("signal"), QStringLiteral("Signal level reported as -N dBm (default 75)."),
         QStringLiteral("N")},
        {QStringLiteral("sim"),
         QStringLiteral("SIM state: ready, pin, puk or notready (default ready)."),
         QStringLiteral("STATE")},
        {QStringLiteral("split-save"),
         QStringLiteral("Send \"Power Up Profile:\" in a second datagram.")},
        {QStringLiteral("refuse"),
         QStringLiteral("Answer ERROR to commands starting with CMD (repeatable)."),
         QStringLiteral("CMD")},
        {QStringLiteral("silent"),
         QStringLiteral("Never answer commands starting with CMD (repeatable)."),
         QStringLiteral("CMD")},
        {QStringLiteral("late"),
         QStringLiteral("Answer commands starting with CMD after S seconds (repeatable)."),
         QStringLiteral("CMD=S")},
        {QStringLiteral("answer"),
         QStringLiteral("Answer commands starting with CMD with TEXT instead (escapes as above; "
                        "repeat for one more datagram)."),
         QStringLiteral("CMD=TEXT")},
        {QStringLiteral("state-file"),
         QStringLiteral("Rewrite FILE with the unit's state as JSON on every change."),
         QStringLiteral("FILE")},
    };
    parser.addOptions(options);
    // process() also answers --help and stops on an unknown option or a missing value before
    // anything below runs.
    parser.process(app);

    SimUnitIdentity identity;
    // The host's address, mask and MAC are taken first so that --ip, --mask and --mac can override
    // them.
    takeHostAddress(identity);
    SimUnitBehaviour behaviour;
    auto value = [&](const char* name) { return parser.value(QLatin1String(name)); };
    auto isSet = [&](const char* name) { return parser.isSet(QLatin1String(name)); };

    if (isSet("serial"))
        identity.serial = value("serial");
    if (isSet("mac"))
        identity.mac = parseMac(value("mac"));
    if (isSet("ip"))
        identity.ip = value("ip");
    if (isSet("mask"))
        identity.mask = value("mask");
    if (isSet("unit-id"))
        identity.unitId = unescape(value("unit-id"));
    if (isSet("product-id"))
        identity.productId = unescape(value("product-id"));
    if (isSet("model"))
        identity.modelId = unescape(value("model"));
    if (isSet("pc-mac"))
        behaviour.pcMac = parseMac(value("pc-mac"));
    if (isSet("down-time"))
        behaviour.downTime = parseSeconds(value("down-time"), QStringLiteral("down-time"));
    if (isSet("link-delay"))
        behaviour.linkDelay = parseSeconds(value("link-delay"), QStringLiteral("link-delay"));
    if (isSet("dhcp-delay"))
        behaviour.dhcpDelay = parseSeconds(value("dhcp-delay"), QStringLiteral("dhcp-delay"));
    // These two switches are assigned outright: absent means false.
    behaviour.dhcpServerPresent = isSet("dhcp-server");
    behaviour.splitSave = isSet("split-save");
    if (isSet("signal"))
        behaviour.signal = value("signal").toInt();
    if (isSet("sim")) {
        // The state name is compared in lower case, so "PIN" and "Pin" both select
        // SimSimState::Pin.
        const QString state = value("sim").toLower();
        if (state == QLatin1String("ready"))
            behaviour.simState = SimSimState::Ready;
        else if (state == QLatin1String("pin"))
            behaviour.simState = SimSimState::Pin;
        else if (state == QLatin1String("puk"))
            behaviour.simState = SimSimState::Puk;
        else if (state == QLatin1String("notready"))
            behaviour.simState = SimSimState::NotReady;
        else
            failUsage(QStringLiteral("--sim takes ready, pin, puk or notready"));
    }
    // Repeated --refuse and --silent values are kept in the order given.
    behaviour.refuse = parser.values(QStringLiteral("refuse"));
    behaviour.silent = parser.values(QStringLiteral("silent"));
    for (const QString& late : parser.values(QStringLiteral("late"))) {
        // The value is split at the last "=", so the command may itself hold one: "set a=b=3" is
        // command "set a=b" delayed 3 seconds. A missing "=" gives -1 and an empty command gives
        // 0, and both are rejected.
        const qsizetype equals = late.lastIndexOf(QLatin1Char('='));
        if (equals <= 0)
            failUsage(QStringLiteral("--late takes CMD=SECONDS"));
        behaviour.late.append(
            {late.left(equals), parseSeconds(late.mid(equals + 1), QStringLiteral("late"))});
    }

    for (const QString& answer : parser.values(QStringLiteral("answer"))) {
        // The value is split at the first "=", so the answer text may hold more: "ati=OK=1"
        // answers "ati" with "OK=1".
        const qsizetype equals = answer.indexOf(QLatin1Char('='));
        if (equals <= 0)
            failUsage(QStringLiteral("--answer takes CMD=TEXT"));
        const QString command = answer.left(equals);
        // Values for the same command text, matched exactly, gather into one script with one
        // datagram per value in the order given. A new command first gets an empty script at the
        // end of the list.
        auto script =
            std::find_if(behaviour.answers.begin(), behaviour.answers.end(),
                         [&](const SimScriptedAnswer& s) { return s.command == command; });
        if (script == behaviour.answers.end())
            script = behaviour.answers.insert(behaviour.answers.end(), {command, {}});
        script->responses << unescape(answer.mid(equals + 1));
    }

    QHostAddress bindAddress(QHostAddress::AnyIPv4);
    // Without --bind the socket listens on every IPv4 address.
    if (isSet("bind") && !bindAddress.setAddress(value("bind")))
        failUsage(QStringLiteral("--bind needs an IPv4 address"));
    // A broadcast from a loopback socket would leave through the machine's
    // default route: on loopback only the sender is answered.
    behaviour.unicastReplies = isSet("unicast") || bindAddress.isLoopback();
    // toUShort fails above 65535, and port 0 is refused as well; without --port the unit listens
    // on 7477.
    bool portOk = true;
    const quint16 port = isSet("port") ? value("port").toUShort(&portOk) : 7477;
    if (!portOk || port == 0)
        failUsage(QStringLiteral("--port needs a port number"));

    // This is checked before the unit exists or the socket is bound; a failure prints HashDll's
    // own error text and returns 1.
    if (!HashDll::instance().isLoaded()) {
        QTextStream(stderr) << "kv5300-sim: " << HashDll::instance().errorString() << Qt::endl;
        return 1;
    }

    // The unit is declared before the link, so it is destroyed after the link that holds a raw
    // pointer to it.
    Kv5300Unit unit(identity, behaviour);
    QObject::connect(&unit, &Kv5300Unit::logLine,
                     [](const QString& line) { out() << line << Qt::endl; });
    // The state file is set before the socket is opened, so it already holds the starting state
    // when the first datagram can arrive.
    if (isSet("state-file"))
        unit.setStateFile(value("state-file"));
    UdpUnitLink link(&unit);
    QString error;
    // A failed bind ends the program with status 1 and the socket's error text.
    if (!link.open(bindAddress, port, &error)) {
        QTextStream(stderr) << "kv5300-sim: cannot bind UDP port " << port << ": " << error
                            << Qt::endl;
        return 1;
    }
    // This line is printed only after the bind has succeeded.
    out() << "kv5300-sim: SN " << identity.serial << " at " << identity.ip << " listening on "
          << bindAddress.toString() << ':' << port << Qt::endl;
    // From here on everything happens from the event loop: datagrams arrive through the link, and
    // the unit's timers fire.
    return app.exec();
}
