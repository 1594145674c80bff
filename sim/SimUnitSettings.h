#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Who a simulated KV5300 is: what its identity record reports.
struct SimUnitIdentity {
    QString serial = QStringLiteral("20070001");
    QByteArray mac = QByteArray(6, '\0');   // 6 bytes
    QString ip = QStringLiteral("0.0.0.0"); // its factory LAN address, reported as "IPadd="
    QString mask = QStringLiteral("255.255.255.0");
    // Sent exactly as given: tests put spaces and control characters around them.
    QString unitId = QStringLiteral("KV5300 Unit");
    QString productId = QStringLiteral("VEL-GPRS-01");
    QString modelId = QStringLiteral("KV5300");
};

enum class SimSimState { Ready, Pin, Puk, NotReady };

// A command line matched by its start, compared without regard to case.
struct SimLateAnswer {
    QString command;
    std::chrono::milliseconds delay{0};
};

// A command line matched by its start, compared without regard to case, and
// answered with these texts (one datagram each) instead of what the router
// would do; the command itself changes nothing.
struct SimScriptedAnswer {
    QString command;
    QStringList responses;
};

// How a simulated KV5300 behaves.
struct SimUnitBehaviour {
    // The PC MAC the digests must be signed with; without one any digest is
    // accepted (a unit on a desk that answers whoever asks).
    std::optional<QByteArray> pcMac;
    // Replies go to the sender's port by broadcast, or by unicast to the sender.
    bool unicastReplies = false;

    std::chrono::milliseconds downTime{std::chrono::seconds(5)}; // silent after "reboot"
    // From GPRS switched on (and the unit up with a ready SIM) to a PPP
    // address; a negative time: the link never comes up.
    std::chrono::milliseconds linkDelay{std::chrono::seconds(10)};
    std::chrono::milliseconds dhcpDelay{std::chrono::seconds(2)}; // "dhcpcli discover eth 0"
    bool dhcpServerPresent = false;
    int signal = 75; // reported as "Signal: -75 dBm"
    SimSimState simState = SimSimState::Ready;
    bool splitSave = false; // "Power Up Profile:" arrives in a second datagram

    QStringList refuse; // answered "ERROR", nothing changes
    QStringList silent; // not answered, nothing changes
    QList<SimLateAnswer> late;
    QList<SimScriptedAnswer> answers;
};
