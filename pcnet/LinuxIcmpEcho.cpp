/*
 * Sends one ICMP echo request to an IPv4 address and waits for its matching reply, giving back the
 * reply's data or nothing. IcmpSocket opens the socket (datagram first, raw second) and closes it
 * when destroyed. echoRequest builds the packet with internetChecksum, and nextSequence gives each
 * request of the run its own sequence. identifierInUse and replyData together decide which
 * received packet is the answer. echo runs these steps in order: open, set the TTL, send, learn
 * the identifier, then poll and read until a reply matches or the deadline passes.
 */
#include "pcnet/LinuxIcmpEcho.h"

#include "app/StatusLog.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int kTimeToLive = 128;
constexpr quint8 kEchoReply = 0;
constexpr quint8 kEchoRequest = 8;
constexpr int kIcmpHeaderSize = 8;
constexpr int kLargestPacket = 65536;

// Set on the first call of sayHowToGrantTheRight, so every later socket failure of the run stays
// silent.
bool gNoRightSaid = false;

// Said once per run: every ping of a scan or an address search would
// otherwise repeat it.
void sayHowToGrantTheRight()
{
    if (gNoRightSaid)
        return;
    gNoRightSaid = true;
    // Without an application object there is no program path, so the hint shows a placeholder
    // instead.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : QStringLiteral("<program>");
    const QString hint =
        QStringLiteral("ICMP echo is not permitted for this program, so no address can be "
                       "pinged. Grant the right with \"setcap cap_net_raw+ep %1\" or allow "
                       "unprivileged echo with "
                       "\"sysctl net.ipv4.ping_group_range=\\\"0 2147483647\\\"\".")
            .arg(program);
    // The hint goes through "%s" so that any percent sign in the program path is not read as a
    // format directive.
    qWarning("%s", qUtf8Printable(hint));
    AddLogEntry(QString(), hint);
}

class IcmpSocket
{
public:
    IcmpSocket()
    {
        // The datagram attempt comes first; the errno checked below is therefore the one left by
        // the raw attempt.
        mFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (mFd >= 0) {
            mDatagram = true;
            return;
        }
        mFd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (mFd >= 0) {
            // Every ICMP packet of the host reaches a raw socket; only echo
            // replies are of interest.
            icmp_filter filter{~(1U << kEchoReply)};
            // The filter's set bits block ICMP types, so every bit except bit 0 (echo reply) is
            // set. The setsockopt result is not checked, and replyData still checks type,
            // identifier and sequence on each packet.
            setsockopt(mFd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
            return;
        }
        if (errno == EPERM || errno == EACCES)
            sayHowToGrantTheRight();
        else
            qWarning("cannot open an ICMP socket: %s", std::strerror(errno));
    }
    ~IcmpSocket()
    {
        if (mFd >= 0)
            close(mFd);
    }
    // Copying is deleted because two copies would close the same descriptor twice.
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    bool isOpen() const { return mFd >= 0; }
    int fd() const { return mFd; }
    // The kernel gives a datagram socket's requests its own identifier and
    // delivers replies without the IP header.
    bool isDatagram() const { return mDatagram; }

private:
    int mFd = -1;
    bool mDatagram = false;
};

// Adds the bytes as big-endian 16-bit words, then folds carries back in and inverts. For example,
// {0x12, 0x34, 0x56}: 0x1234 + 0x5600 (the odd last byte is padded on the right) = 0x6834, and the
// inverse is 0x97CB. A sum of 0x1FFFE folds to 0xFFFE + 1 = 0xFFFF, which inverts to 0.
quint16 internetChecksum(const QByteArray& bytes)
{
    quint32 sum = 0;
    const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i + 1 < size; i += 2)
        sum += quint32(p[i]) << 8 | p[i + 1];
    if (size % 2)
        sum += quint32(p[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoRequest(quint16 identifier, quint16 sequence, const QByteArray& payload)
{
    // The eight header bytes start as zero: the code byte stays 0, and the checksum field must be
    // zero while the checksum over the whole packet is computed.
    QByteArray packet(kIcmpHeaderSize, '\0');
    packet[0] = char(kEchoRequest);
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequence, packet.data() + 6);
    packet += payload;
    qToBigEndian(internetChecksum(packet), packet.data() + 2);
    return packet;
}

quint16 nextSequence()
{
    // A late reply to an earlier request of this run carries another sequence.
    static quint16 sequence = quint16(QRandomGenerator::global()->generate());
    // quint16 arithmetic wraps, so 65535 is followed by 0. The first value handed out is the
    // random start plus one.
    return ++sequence;
}

// The identifier the request went out with: ours on a raw socket, the
// socket's own (its local "port") on a datagram socket.
std::optional<quint16> identifierInUse(const IcmpSocket& socket, quint16 ours)
{
    if (!socket.isDatagram())
        return ours;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return std::nullopt;
    return ntohs(local.sin_port);
}

struct Expected {
    quint32 source; // network order
    quint16 identifier;
    quint16 sequence;
};

// The data of `packet` when it is the echo reply expected, else nothing.
std::optional<QByteArray> replyData(const IcmpSocket& socket, const char* packet, qsizetype size,
                                    quint32 sourceNetworkOrder, const Expected& expected)
{
    // Both values are in network order, so they are compared as they stand, with no conversion.
    if (sourceNetworkOrder != expected.source)
        return std::nullopt;
    qsizetype offset = 0;
    if (!socket.isDatagram()) {
        if (size < 1)
            return std::nullopt;
        // A raw socket delivers the IP header too; its length in 32-bit words sits in the low
        // nibble of the first byte. For example, 0x45 gives 5 × 4 = 20 bytes to skip.
        offset = (quint8(packet[0]) & 0x0F) * 4;
    }
    if (size < offset + kIcmpHeaderSize)
        return std::nullopt;
    const char* icmp = packet + offset;
    if (quint8(icmp[0]) != kEchoReply || qFromBigEndian<quint16>(icmp + 4) != expected.identifier ||
        qFromBigEndian<quint16>(icmp + 6) != expected.sequence)
        return std::nullopt;
    return QByteArray(icmp + kIcmpHeaderSize, size - offset - kIcmpHeaderSize);
}

} // namespace

std::optional<QByteArray> LinuxIcmpEcho::echo(quint32 addressNetworkOrder,
                                              const QByteArray& payload, int timeoutMs)
{
    using namespace std::chrono;
    // A negative time-out is treated as 0. With 0 the request is still sent, but the loop returns
    // on its first pass.
    const auto deadline = steady_clock::now() + milliseconds(qMax(timeoutMs, 0));

    IcmpSocket socket;
    if (!socket.isOpen())
        return std::nullopt;
    const int ttl = kTimeToLive;
    // A failure to set the TTL gives up before anything is sent.
    if (setsockopt(socket.fd(), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0)
        return std::nullopt;

    const quint16 ourIdentifier = quint16(QRandomGenerator::global()->generate());
    const quint16 sequence = nextSequence();
    const QByteArray request = echoRequest(ourIdentifier, sequence, payload);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = addressNetworkOrder;
    if (sendto(socket.fd(), request.constData(), size_t(request.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to) != request.size())
        return std::nullopt;
    const auto identifier = identifierInUse(socket, ourIdentifier);
    if (!identifier)
        return std::nullopt;
    const Expected expected{addressNetworkOrder, *identifier, sequence};

    // 65536 bytes holds the largest IPv4 datagram, so no reply is cut short.
    QByteArray buffer(kLargestPacket, '\0');
    for (;;) {
        // Rounding up keeps a remainder such as 0.3 ms as a 1 ms poll instead of ending the wait
        // early.
        const auto left = ceil<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{socket.fd(), POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno != EINTR)
            return std::nullopt;
        // An interrupted poll or a poll time-out both loop back; the time-out then ends at the
        // deadline check above.
        if (polled <= 0)
            continue;
        if (ready.revents & POLLERR) {
            // An ICMP error about our request (unreachable, say): consume it
            // and wait on; no reply is what the caller will be told.
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
        }
        if (!(ready.revents & POLLIN))
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps the read from blocking if the packet poll reported is already gone; a
        // failed read simply waits again.
        const ssize_t received =
            recvfrom(socket.fd(), buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0)
            continue;
        if (auto data =
                replyData(socket, buffer.constData(), received, from.sin_addr.s_addr, expected))
            return data;
    }
}

bool LinuxIcmpEcho::permitted()
{
    // The probe socket closes again at once. If neither socket can be opened, this check may print
    // the one-time hint.
    return IcmpSocket().isOpen();
}
