// Answers ICMP echo requests in a test namespace (whose kernel is told not to)
// with the replies a test wants to see refused: the first word of the
// request's data picks the reply.
//
//   ALTERED           right reply, data changed
//   TRUNCATED         right reply, data one byte short
//   OTHER SOURCE      right reply, sent from the address given on the command line
//   WRONG SEQUENCE    sequence number plus one
//   WRONG IDENTIFIER  identifier plus one
//   LATE              right reply after 900 ms
//   STRAYS FIRST      three foreign replies with other data at once, the right
//                     reply after 250 ms
//   anything else     right reply at once
//
// Prints "ready" once it listens; ends with its parent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/icmp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace
{

struct Echo {
    in_addr requester{};
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    std::string data;
};

uint16_t checksum(const std::string& bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += uint32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += uint32_t(uint8_t(bytes.back())) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

void sendReply(int socket, const Echo& echo)
{
    std::string packet(8, '\0');
    packet[4] = char(echo.identifier >> 8);
    packet[5] = char(echo.identifier & 0xFF);
    packet[6] = char(echo.sequence >> 8);
    packet[7] = char(echo.sequence & 0xFF);
    packet += echo.data;
    const uint16_t sum = checksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = echo.requester;
    sendto(socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void sendLater(int socket, Echo echo, int ms)
{
    std::thread([socket, echo, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        sendReply(socket, echo);
    }).detach();
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void answer(int socket, int otherSocket, const Echo& request)
{
    Echo reply = request;
    if (startsWith(request.data, "ALTERED")) {
        reply.data[0] = 'a';
    } else if (startsWith(request.data, "TRUNCATED")) {
        reply.data.resize(reply.data.size() - 1);
    } else if (startsWith(request.data, "OTHER SOURCE")) {
        socket = otherSocket;
    } else if (startsWith(request.data, "WRONG SEQUENCE")) {
        ++reply.sequence;
    } else if (startsWith(request.data, "WRONG IDENTIFIER")) {
        ++reply.identifier;
    } else if (startsWith(request.data, "LATE")) {
        sendLater(socket, reply, 900);
        return;
    } else if (startsWith(request.data, "STRAYS FIRST")) {
        Echo stray = request;
        stray.data = "STRAY";
        ++stray.sequence;
        sendReply(socket, stray);
        stray.sequence = request.sequence;
        ++stray.identifier;
        sendReply(socket, stray);
        stray.identifier = request.identifier;
        sendReply(otherSocket, stray);
        sendLater(socket, reply, 250);
        return;
    }
    sendReply(socket, reply);
}

} // namespace

int main(int argc, char* argv[])
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sockaddr_in other{};
    other.sin_family = AF_INET;
    if (argc != 2 || inet_pton(AF_INET, argv[1], &other.sin_addr) != 1) {
        std::fprintf(stderr, "usage: %s OTHER-SOURCE-ADDRESS\n", argv[0]);
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    const int otherSocket = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (listener < 0 || otherSocket < 0 ||
        bind(otherSocket, reinterpret_cast<sockaddr*>(&other), sizeof other) != 0) {
        std::perror("icmp_responder");
        return 1;
    }
    icmp_filter onlyRequests{~(1U << 8)};
    icmp_filter nothing{~0U};
    setsockopt(listener, SOL_RAW, ICMP_FILTER, &onlyRequests, sizeof onlyRequests);
    setsockopt(otherSocket, SOL_RAW, ICMP_FILTER, &nothing, sizeof nothing);
    std::printf("ready\n");
    std::fflush(stdout);

    char packet[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t size = recvfrom(listener, packet, sizeof packet, 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size < 0)
            return 1;
        const size_t header = size_t(uint8_t(packet[0]) & 0x0F) * 4;
        if (size_t(size) < header + 8 || uint8_t(packet[header]) != 8)
            continue;
        Echo request;
        request.requester = from.sin_addr;
        request.identifier =
            uint16_t(uint8_t(packet[header + 4]) << 8 | uint8_t(packet[header + 5]));
        request.sequence = uint16_t(uint8_t(packet[header + 6]) << 8 | uint8_t(packet[header + 7]));
        request.data.assign(packet + header + 8, size_t(size) - header - 8);
        answer(listener, otherSocket, request);
    }
}
