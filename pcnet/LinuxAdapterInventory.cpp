/*
 * Builds the PC's adapter list and interface table from getifaddrs. A first pass gathers each
 * link's index, ARPHRD type and hardware address. A second pass gives each link its first IPv4
 * address, and the links are then sorted by index. Files under the net class directory refine a
 * link once its ifindex file matches: a wireless marker turns an Ethernet-type link wireless, and
 * the driver symlink names the driver in the description. Each read asks the system again; if
 * getifaddrs fails, the user is told and the read is empty.
 */
#include "pcnet/LinuxAdapterInventory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{

// Stands for a link without an IPv4 address, and for any non-IPv4 socket address.
constexpr const char* kNoAddress = "0.0.0.0";

// hasAddress marks that the link has taken an IPv4 address, so later ones for it are skipped.
struct Link {
    int index = 0;
    QString name;
    int hardwareType = 0;
    QByteArray hardwareAddress;
    bool hasAddress = false;
    QString address = QString::fromLatin1(kNoAddress);
    QString mask = QString::fromLatin1(kNoAddress);
};

QString dottedText(const sockaddr* address)
{
    if (!address || address->sa_family != AF_INET)
        return QString::fromLatin1(kNoAddress);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// The link's ARPHRD_ type, or -1 when it cannot be learnt.
int hardwareTypeOf(const char* name)
{
    // Any datagram socket can carry the SIOCGIFHWADDR query. It is closed on both the success and
    // failure paths.
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return -1;
    ifreq request{};
    // The request was zero-initialised, so copying at most IFNAMSIZ-1 bytes leaves the name
    // terminated even when it is truncated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    const int type = ioctl(probe, SIOCGIFHWADDR, &request) == 0 ? request.ifr_hwaddr.sa_family : -1;
    close(probe);
    return type;
}

// Every link of the calling thread's namespace with its first IPv4 address;
// nothing when the system cannot be asked at all.
std::optional<QList<Link>> readLinks()
{
    ifaddrs* entries = nullptr;
    if (getifaddrs(&entries) != 0)
        return std::nullopt;

    QList<Link> links;
    // Only AF_PACKET entries and address-less entries become links. An address-less one gets its
    // index from if_nametoindex and its type from the ioctl probe, but no hardware address.
    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        Link link;
        link.name = QString::fromLocal8Bit(entry->ifa_name);
        if (!entry->ifa_addr) {
            // A link without a hardware address (tun, PPP) comes without
            // its link-layer details.
            link.index = int(if_nametoindex(entry->ifa_name));
            if (link.index == 0) // gone meanwhile
                continue;
            link.hardwareType = hardwareTypeOf(entry->ifa_name);
        } else if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* linkLayer = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // Clamping to the size of sll_addr keeps an oversized sll_halen from reading past the
            // array.
            const int length = std::min<int>(linkLayer->sll_halen, sizeof linkLayer->sll_addr);
            link.index = linkLayer->sll_ifindex;
            link.hardwareType = linkLayer->sll_hatype;
            link.hardwareAddress =
                QByteArray(reinterpret_cast<const char*>(linkLayer->sll_addr), length);
        } else {
            continue;
        }
        links << link;
    }
    // Runs after every link exists, so IPv4 entries can be matched by name whatever their order in
    // the list.
    for (const ifaddrs* entry = entries; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // An address with a label of its own is named "eth0:1"; link names
        // never hold a colon.
        const QString linkName = QString::fromLocal8Bit(entry->ifa_name).section(u':', 0, 0);
        for (Link& link : links) {
            // Only the first IPv4 entry in getifaddrs order sets a link's address and mask.
            if (link.name == linkName && !link.hasAddress) {
                link.hasAddress = true;
                link.address = dottedText(entry->ifa_addr);
                link.mask = dottedText(entry->ifa_netmask);
                break;
            }
        }
    }
    freeifaddrs(entries);

    // A stable sort keeps the getifaddrs order for equal indices; for example, indices 3, 1, 2
    // become 1, 2, 3.
    std::stable_sort(links.begin(), links.end(),
                     [](const Link& a, const Link& b) { return a.index < b.index; });
    return links;
}

// What the kernel publishes about a link, when it publishes it for this
// namespace: a thread that only switched namespaces still sees the machine's
// own links there, so an entry counts only when its index agrees.
class LinkFacts
{
public:
    // Valid only if the ifindex file opens and parses to the link's own index. toInt runs before
    // ok is read, so the check sees the parse result.
    LinkFacts(const QString& netClassDir, const Link& link) : mDir(netClassDir + u'/' + link.name)
    {
        QFile index(mDir.filePath(QStringLiteral("ifindex")));
        bool ok = false;
        mValid = index.open(QIODevice::ReadOnly) &&
                 index.readAll().trimmed().toInt(&ok) == link.index && ok;
    }

    // Either a "wireless" or a "phy80211" entry marks the link as wireless.
    bool isWireless() const
    {
        return mValid &&
               (mDir.exists(QStringLiteral("wireless")) || mDir.exists(QStringLiteral("phy80211")));
    }

    // Gives the file name of the target of the device/driver symlink. It is empty when the facts
    // are invalid or the link has no such symlink.
    QString driver() const
    {
        if (!mValid)
            return {};
        const QFileInfo link(mDir.filePath(QStringLiteral("device/driver")));
        return link.isSymLink() ? QFileInfo(link.symLinkTarget()).fileName() : QString();
    }

private:
    QDir mDir;
    bool mValid = false;
};

// Maps ARPHRD types to numeric interface type codes, where kEthernet (6) matches the type the demo
// adapters use. Unlisted types become kOther, including the -1 from a failed hardware probe.
qint32 interfaceType(int hardwareType, const LinkFacts& facts)
{
    constexpr qint32 kOther = 1, kEthernet = 6, kTokenRing = 9, kFddi = 15, kPpp = 23,
                     kLoopback = 24, kSlip = 28, kAtm = 37, kWireless = 71, kTunnel = 131,
                     kFirewire = 144;
    switch (hardwareType) {
    case ARPHRD_ETHER:
        // An Ethernet-framed link counts as wireless only when its validated files say so.
        return facts.isWireless() ? kWireless : kEthernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
        return kWireless;
    case ARPHRD_LOOPBACK:
        return kLoopback;
    case ARPHRD_PPP:
        return kPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
        return kSlip;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_NONE: // tun devices and similar layer-3 tunnels
        return kTunnel;
    case ARPHRD_IEEE802_TR:
        return kTokenRing;
    case ARPHRD_FDDI:
        return kFddi;
    case ARPHRD_ATM:
        return kAtm;
    case ARPHRD_IEEE1394:
        return kFirewire;
    default:
        return kOther;
    }
}

} // namespace

LinuxAdapterInventory::LinuxAdapterInventory(QString netClassDir)
    : mNetClassDir(std::move(netClassDir))
{
}

QList<CAdapter> LinuxAdapterInventory::ReadAdapterList()
{
    const auto links = readLinks();
    if (!links) {
        reportNotSupported();
        return {};
    }
    QList<CAdapter> adapters;
    for (const Link& link : *links) {
        CAdapter adapter;
        adapter.IPAddress = link.address;
        adapter.Mask = link.mask;
        // A new LinkFacts reads the files again for each link.
        adapter.InterfaceType = interfaceType(link.hardwareType, LinkFacts(mNetClassDir, link));
        adapter.InterfaceIndex = link.index;
        // A link from the address-less branch has no hardware bytes, so its MAC and MAC text are
        // empty.
        adapter.SetPhysAddr(int(link.hardwareAddress.size()), link.hardwareAddress);
        adapters << adapter;
    }
    return adapters;
}

// The description is the link name alone, or "name (driver)" when a driver is found, for example
// "eth0 (e1000e)".
QList<CInterface> LinuxAdapterInventory::ReadInterfaceTable()
{
    const auto links = readLinks();
    if (!links) {
        reportNotSupported();
        return {};
    }
    QList<CInterface> rows;
    for (const Link& link : *links) {
        const QString driver = LinkFacts(mNetClassDir, link).driver();
        CInterface row;
        row.InterfaceIndex = link.index;
        row.InterfaceDescription =
            driver.isEmpty() ? link.name : QStringLiteral("%1 (%2)").arg(link.name, driver);
        rows << row;
    }
    return rows;
}
