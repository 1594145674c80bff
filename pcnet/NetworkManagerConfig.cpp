/*
 * Reads and changes an adapter's IPv4 configuration through NetworkManager's D-Bus interface. Each
 * public call opens its own NmBus and starts from findDevice, which compares the MAC with every
 * device's hardware address. Readings come from ip4Property or from the applied connection.
 * Changes go through changeIpv4: it finds or builds the profile, lets an edit function alter its
 * "ipv4" map, saves it and hands it to apply. Failed daemon calls become codes through refusal and
 * codeOfError, and a renewal re-activates the profile and waits on an NmActivationWatch for the
 * activation to end.
 */
#include "pcnet/NetworkManagerConfig.h"

#include "app/EventWait.h"
#include "pcnet/NmActivationWatch.h"
#include "pcnet/NmBus.h"
#include "pcnet/NmIpv4Settings.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QUuid>

#include <optional>

using namespace std::chrono_literals;

namespace
{

// A change may wait for polkit to ask the user for a password.
constexpr std::chrono::milliseconds kChangeTimeout = 15s;
// Chosen by changeTimeout when GetPermissions answers "auth" for either permission below.
constexpr std::chrono::milliseconds kAuthorizedChangeTimeout = 120s;

// Checked before saving a profile, while kNetworkControl is checked when a renewal's activation
// fails.
const QString kModifySystem =
    QStringLiteral("org.freedesktop.NetworkManager.settings.modify.system");
const QString kNetworkControl = QStringLiteral("org.freedesktop.NetworkManager.network-control");
const QString kIpv4 = QStringLiteral("ipv4");

using PermissionMap = QMap<QString, QString>;
using PathList = QList<QDBusObjectPath>;

// Filled by findDevice. activeProfile is empty when the device has no active connection.
struct Device {
    QString path;
    QString interfaceName;
    bool managed = false;
    QString activeProfile; // settings path of the profile in force, if any
};

// An empty path makes changeIpv4 build a fresh profile and save it with AddConnection instead of
// Update.
struct Profile {
    QString path; // empty: the device has none yet
    NmSettings settings;
};

template <typename T>
PcNetAnswer<T> answered(T value)
{
    return {PcNetStatus::Answered, std::move(value)};
}

PcNetStatus statusOf(const QDBusMessage& failedReply)
{
    return NmBus::serviceAbsent(failedReply) ? PcNetStatus::ServiceAbsent : PcNetStatus::Failed;
}

// A compound value in a reply can still be an unparsed QDBusArgument; qdbus_cast turns it into T,
// which needs the types registered by registerTypes. Any other value is converted directly.
template <typename T>
T demarshal(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

QString pathOf(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

void registerTypes()
{
    // The static local is initialised once, so the registration happens only on the first call.
    // findDevice calls this first, and every public method reaches findDevice before it demarshals
    // anything.
    static const bool registered = [] {
        qDBusRegisterMetaType<PermissionMap>();
        qDBusRegisterMetaType<PathList>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Takes two steps: from the device to its active connection, then from that to the settings path
// of the profile it runs. A missing link or kNoPath gives an empty path.
QString activeProfileOf(NmBus& bus, const QString& devicePath)
{
    const QString active =
        pathOf(bus.property(devicePath, NmDBus::kDevice, QStringLiteral("ActiveConnection")));
    if (active.isEmpty() || active == NmDBus::kNoPath)
        return {};
    return pathOf(bus.property(active, NmDBus::kActive, QStringLiteral("Connection")));
}

PcNetStatus findDevice(NmBus& bus, const QString& mac, Device* device)
{
    registerTypes();
    // An unreachable bus is reported before an empty MAC is even looked at.
    if (!bus.connected())
        return PcNetStatus::ServiceAbsent;
    const QDBusMessage reply =
        bus.call(NmDBus::kManagerPath, NmDBus::kManager, QStringLiteral("GetDevices"));
    if (NmBus::failed(reply) || reply.arguments().isEmpty())
        return statusOf(reply);
    if (mac.isEmpty())
        return PcNetStatus::AdapterMissing;
    const PathList paths = demarshal<PathList>(reply.arguments().constFirst());
    // The first device whose HwAddress equals the MAC, ignoring case, wins; for example
    // "aa:bb:cc:00:11:22" matches "AA:BB:CC:00:11:22".
    for (const QDBusObjectPath& path : paths) {
        const QString address =
            bus.property(path.path(), NmDBus::kDevice, QStringLiteral("HwAddress")).toString();
        if (address.compare(mac, Qt::CaseInsensitive) != 0)
            continue;
        device->path = path.path();
        device->interfaceName =
            bus.property(device->path, NmDBus::kDevice, QStringLiteral("Interface")).toString();
        device->managed =
            bus.property(device->path, NmDBus::kDevice, QStringLiteral("Managed")).toBool();
        device->activeProfile = activeProfileOf(bus, device->path);
        return PcNetStatus::Answered;
    }
    return PcNetStatus::AdapterMissing;
}

// A failed call gives an empty map, which counts as nothing granted and selects the short
// time-out.
PermissionMap permissions(NmBus& bus)
{
    const QDBusMessage reply =
        bus.call(NmDBus::kManagerPath, NmDBus::kManager, QStringLiteral("GetPermissions"));
    if (NmBus::failed(reply) || reply.arguments().isEmpty())
        return {};
    return demarshal<PermissionMap>(reply.arguments().constFirst());
}

std::chrono::milliseconds changeTimeout(NmBus& bus)
{
    const PermissionMap granted = permissions(bus);
    const bool mayAsk = granted.value(kModifySystem) == QLatin1String("auth") ||
                        granted.value(kNetworkControl) == QLatin1String("auth");
    return mayAsk ? kAuthorizedChangeTimeout : kChangeTimeout;
}

// invalidCode comes from the caller, so one daemon error such as InvalidProperty becomes
// kInvalidGateway for setGateways but kInvalidAddress for enableStatic. Names not listed give
// kUnknownFailure.
int codeOfError(const QDBusMessage& reply, int invalidCode)
{
    const QString name = reply.errorName();
    if (name.endsWith(QLatin1String(".PermissionDenied")) ||
        name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        name == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"))
        return PcNetCode::kAccessDenied;
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NotSupported"))
        return PcNetCode::kNotSupported;
    if (name.endsWith(QLatin1String(".InvalidProperty")) ||
        name.endsWith(QLatin1String(".InvalidArguments")) ||
        name == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs"))
        return invalidCode;
    return PcNetCode::kUnknownFailure;
}

// "yes" or "auth" counts as granted; "no", any other answer or no entry at all does not.
bool granted(const PermissionMap& answers, const QString& permission)
{
    const QString answer = answers.value(permission);
    return answer == QLatin1String("yes") || answer == QLatin1String("auth");
}

// The daemon's answer to a change it did not make. Without polkit it cannot
// check a caller and fails with a plain error; a caller who lacks the
// permission is refused either way.
PcNetAnswer<int> refusal(NmBus& bus, const QDBusMessage& reply, int invalidCode,
                         const QString& permission)
{
    if (NmBus::serviceAbsent(reply))
        return {PcNetStatus::ServiceAbsent, -1};
    const int code = codeOfError(reply, invalidCode);
    // Only an unknown failure is raised to access denied, and only when the permission is not
    // granted; a specific error name keeps its own code.
    if (code == PcNetCode::kUnknownFailure && !granted(permissions(bus), permission))
        return answered(PcNetCode::kAccessDenied);
    return answered(code);
}

// The profile the device runs, else one the daemon offers for it.
bool findProfile(NmBus& bus, const Device& device, Profile* profile, QDBusMessage* error)
{
    profile->path = device.activeProfile;
    if (profile->path.isEmpty()) {
        const QVariant available = bus.property(device.path, NmDBus::kDevice,
                                                QStringLiteral("AvailableConnections"), error);
        if (!available.isValid())
            return false;
        const PathList paths = demarshal<PathList>(available);
        if (paths.isEmpty())
            return true;
        profile->path = paths.constFirst().path();
    }
    const QDBusMessage reply =
        bus.call(profile->path, NmDBus::kConnection, QStringLiteral("GetSettings"));
    if (NmBus::failed(reply) || reply.arguments().isEmpty()) {
        *error = reply;
        return false;
    }
    profile->settings = demarshal<NmSettings>(reply.arguments().constFirst());
    return true;
}

// Builds the base that changeIpv4's edit then changes: both the id and the interface binding are
// the device's interface name, the UUID is new on each call, and IPv4 starts as "auto".
NmSettings newProfile(const Device& device)
{
    NmSettings settings;
    settings.insert(QStringLiteral("connection"),
                    {{QStringLiteral("id"), device.interfaceName},
                     {QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                     {QStringLiteral("type"), QStringLiteral("802-3-ethernet")},
                     {QStringLiteral("interface-name"), device.interfaceName}});
    settings.insert(QStringLiteral("802-3-ethernet"), {});
    settings.insert(kIpv4, {{QStringLiteral("method"), QStringLiteral("auto")}});
    return settings;
}

QString activate(NmBus& bus, const Device& device, const QString& profilePath,
                 std::chrono::milliseconds timeout, QDBusMessage* error)
{
    const QDBusMessage reply =
        bus.call(NmDBus::kManagerPath, NmDBus::kManager, QStringLiteral("ActivateConnection"),
                 {QVariant::fromValue(QDBusObjectPath(profilePath)),
                  QVariant::fromValue(QDBusObjectPath(device.path)),
                  QVariant::fromValue(QDBusObjectPath(NmDBus::kNoPath))},
                 timeout, true);
    if (NmBus::failed(reply) || reply.arguments().isEmpty()) {
        *error = reply;
        return {};
    }
    // The path of the new active connection; renewDHCPLease watches it, and an empty path means
    // the activation failed.
    return pathOf(reply.arguments().constFirst());
}

// Whether the adapter has a link (a cable plugged in); an adapter that does
// not say is taken to have one.
bool hasCarrier(NmBus& bus, const Device& device)
{
    constexpr uint kCarrierFlag = 0x10000;
    const QVariant flags =
        bus.property(device.path, NmDBus::kDevice, QStringLiteral("InterfaceFlags"));
    return !flags.isValid() || (flags.toUInt() & kCarrierFlag) != 0;
}

// Brings the saved profile into force: in place when the device runs it,
// else (or where the daemon cannot re-apply) by activating it. Without a link
// the daemon keeps the activation pending until a cable is plugged in, so the
// change takes effect later.
int apply(NmBus& bus, const Device& device, const QString& profilePath,
          std::chrono::milliseconds timeout)
{
    bool applied = false;
    // Reapply is tried only when the device already runs this very profile; otherwise, or when
    // Reapply fails, the profile is activated.
    if (device.activeProfile == profilePath) {
        const QDBusMessage reply =
            bus.call(device.path, NmDBus::kDevice, QStringLiteral("Reapply"),
                     {QVariant::fromValue(NmSettings()), QVariant::fromValue(quint64(0)),
                      QVariant::fromValue(uint(0))},
                     timeout, true);
        applied = !NmBus::failed(reply);
    }
    if (!applied) {
        QDBusMessage error;
        applied = !activate(bus, device, profilePath, timeout, &error).isEmpty();
    }
    // The activation error is dropped because the profile is already saved. Any failure, or a
    // missing carrier, answers kDoneAfterRestart instead of kDone.
    return applied && hasCarrier(bus, device) ? PcNetCode::kDone : PcNetCode::kDoneAfterRestart;
}

// The device of `mac` and its profile (an empty path when it has none yet);
// the answer to give instead when either cannot be had.
std::optional<PcNetAnswer<int>> findManagedProfile(NmBus& bus, const QString& mac, Device* device,
                                                   Profile* profile)
{
    // The checks go in this order: the device, then whether it is managed, then its profile. A
    // nullopt answer means the caller may go on.
    const PcNetStatus found = findDevice(bus, mac, device);
    if (found != PcNetStatus::Answered)
        return PcNetAnswer<int>{found, -1};
    if (!device->managed)
        return answered(PcNetCode::kNotConfigurable);
    QDBusMessage error;
    if (!findProfile(bus, *device, profile, &error))
        return refusal(bus, error, PcNetCode::kUnknownFailure, kModifySystem);
    return std::nullopt;
}

// An address a host can have: not 0.0.0.0 and not the limited broadcast.
bool isHostAddress(const QString& text)
{
    const auto value = NmIpv4Settings::parseDotted(text);
    return value && *value != 0 && *value != 0xffffffffu;
}

bool usesDhcp(const NmSettings& settings)
{
    return NmIpv4Settings::method(settings.value(kIpv4)) == QLatin1String("auto");
}

// Each entry is a map; "address" gives the text, and in mask mode "prefix" (for example 24) is
// turned into a mask by maskOfPrefix. addresses and masks both read AddressData, so their lists
// line up entry by entry.
QStringList addressesOf(const QVariant& dataList, bool asMasks)
{
    QStringList texts;
    const auto entries = NmIpv4Settings::dataList(dataList);
    for (const QVariantMap& entry : entries) {
        texts << (asMasks ? NmIpv4Settings::maskOfPrefix(
                                int(entry.value(QStringLiteral("prefix")).toUInt()))
                          : entry.value(QStringLiteral("address")).toString());
    }
    return texts;
}

} // namespace

NetworkManagerConfig::NetworkManagerConfig(std::chrono::milliseconds renewLimit)
    : mRenewLimit(renewLimit)
{
}

// Reads the connection the device has in force, not the saved profile, so a saved change not yet
// applied is not reflected here.
PcNetAnswer<bool> NetworkManagerConfig::dhcpEnabled(const QString& mac)
{
    NmBus bus;
    Device device;
    const PcNetStatus found = findDevice(bus, mac, &device);
    if (found != PcNetStatus::Answered)
        return {found, false};
    const QDBusMessage reply =
        bus.call(device.path, NmDBus::kDevice, QStringLiteral("GetAppliedConnection"), {uint(0)});
    if (reply.errorName().endsWith(QLatin1String(".NotActive")))
        return {PcNetStatus::AdapterMissing, false}; // no IP configuration in force
    if (NmBus::failed(reply) || reply.arguments().isEmpty())
        return {statusOf(reply), false};
    return answered(usesDhcp(demarshal<NmSettings>(reply.arguments().constFirst())));
}

// Takes two steps: from the device's Ip4Config path to the named property on it. kNoPath answers
// with an invalid QVariant, and gateways turns that into an empty list.
PcNetAnswer<QVariant> NetworkManagerConfig::ip4Property(const QString& mac, const QString& name)
{
    NmBus bus;
    Device device;
    const PcNetStatus found = findDevice(bus, mac, &device);
    if (found != PcNetStatus::Answered)
        return {found, {}};
    QDBusMessage error;
    const QVariant config =
        bus.property(device.path, NmDBus::kDevice, QStringLiteral("Ip4Config"), &error);
    if (!config.isValid())
        return {statusOf(error), {}};
    const QString configPath = pathOf(config);
    if (configPath == NmDBus::kNoPath)
        return answered(QVariant()); // no IPv4 configuration: nothing to list
    const QVariant value = bus.property(configPath, NmDBus::kIp4Config, name, &error);
    if (!value.isValid())
        return {statusOf(error), {}};
    return answered(value);
}

PcNetAnswer<QStringList> NetworkManagerConfig::gateways(const QString& mac)
{
    const auto answer = ip4Property(mac, QStringLiteral("Gateway"));
    const QString gateway = answer.value.toString();
    // At most one gateway is reported, and an empty text gives an empty list.
    return {answer.status, gateway.isEmpty() ? QStringList() : QStringList{gateway}};
}

PcNetAnswer<QStringList> NetworkManagerConfig::nameServers(const QString& mac)
{
    const auto answer = ip4Property(mac, QStringLiteral("NameserverData"));
    return {answer.status, addressesOf(answer.value, false)};
}

PcNetAnswer<QStringList> NetworkManagerConfig::addresses(const QString& mac)
{
    const auto answer = ip4Property(mac, QStringLiteral("AddressData"));
    return {answer.status, addressesOf(answer.value, false)};
}

PcNetAnswer<QStringList> NetworkManagerConfig::masks(const QString& mac)
{
    const auto answer = ip4Property(mac, QStringLiteral("AddressData"));
    return {answer.status, addressesOf(answer.value, true)};
}

// Nothing is sent until the edit agrees. The same time-out, fitted to whether polkit may ask,
// covers both the save and the apply.
PcNetAnswer<int> NetworkManagerConfig::changeIpv4(const QString& mac, int invalidCode,
                                                  const Ipv4Edit& edit)
{
    NmBus bus;
    Device device;
    Profile profile;
    if (const auto refused = findManagedProfile(bus, mac, &device, &profile))
        return *refused;
    const bool isNew = profile.path.isEmpty();
    if (isNew)
        profile.settings = newProfile(device);

    QVariantMap ipv4 = profile.settings.value(kIpv4);
    // A profile that already has "dns-data" gets its name servers in that form. A refusal by the
    // edit is still an Answered status carrying the refusal code.
    if (const int refused = edit(ipv4, ipv4.contains(QStringLiteral("dns-data"))))
        return answered(refused);
    profile.settings.insert(kIpv4, ipv4);

    const auto timeout = changeTimeout(bus);
    const QVariant settings = QVariant::fromValue(profile.settings);
    const QDBusMessage reply =
        isNew ? bus.call(NmDBus::kSettingsPath, NmDBus::kSettings, QStringLiteral("AddConnection"),
                         {settings}, timeout, true)
              : bus.call(profile.path, NmDBus::kConnection, QStringLiteral("Update"), {settings},
                         timeout, true);
    if (NmBus::failed(reply))
        return refusal(bus, reply, invalidCode, kModifySystem);
    // AddConnection answers with the new profile's path, which apply needs in order to activate
    // it.
    if (isNew && !reply.arguments().isEmpty())
        profile.path = pathOf(reply.arguments().constFirst());
    return answered(apply(bus, device, profile.path, timeout));
}

PcNetAnswer<int> NetworkManagerConfig::enableStatic(const QString& mac, const QString& address,
                                                    const QString& mask)
{
    // When both are bad, the address is checked before the mask, so the answer is kInvalidAddress.
    return changeIpv4(mac, PcNetCode::kInvalidAddress, [&](QVariantMap& ipv4, bool) {
        if (!isHostAddress(address))
            return PcNetCode::kInvalidAddress;
        const auto prefix = NmIpv4Settings::prefixOfMask(mask);
        if (!prefix)
            return PcNetCode::kInvalidSubnetMask;
        NmIpv4Settings::setStatic(ipv4, address, *prefix);
        return 0;
    });
}

PcNetAnswer<int> NetworkManagerConfig::setGateways(const QString& mac, const QString& gateway)
{
    return changeIpv4(mac, PcNetCode::kInvalidGateway, [&](QVariantMap& ipv4, bool) {
        if (!isHostAddress(gateway))
            return PcNetCode::kInvalidGateway;
        NmIpv4Settings::setGateway(ipv4, gateway);
        return 0;
    });
}

PcNetAnswer<int> NetworkManagerConfig::setDNSServerSearchOrder(const QString& mac,
                                                               const QStringList& servers)
{
    // One bad server refuses the whole list. An empty list passes the check and goes to
    // setNameServers unchanged.
    return changeIpv4(mac, PcNetCode::kInvalidAddress, [&](QVariantMap& ipv4, bool useDnsData) {
        for (const QString& server : servers) {
            if (!isHostAddress(server))
                return PcNetCode::kInvalidAddress;
        }
        NmIpv4Settings::setNameServers(ipv4, servers, useDnsData);
        return 0;
    });
}

PcNetAnswer<int> NetworkManagerConfig::enableDHCP(const QString& mac)
{
    return changeIpv4(mac, PcNetCode::kUnknownFailure, [](QVariantMap& ipv4, bool) {
        NmIpv4Settings::setDhcp(ipv4);
        return 0;
    });
}

// Nothing is sent to the daemon; only the profile's method is checked.
PcNetAnswer<int> NetworkManagerConfig::releaseDHCPLease(const QString& mac)
{
    NmBus bus;
    Device device;
    Profile profile;
    if (const auto refused = findManagedProfile(bus, mac, &device, &profile))
        return *refused;
    return answered(usesDhcp(profile.settings) ? PcNetCode::kDone : PcNetCode::kDHCPNotEnabled);
}

PcNetAnswer<int> NetworkManagerConfig::renewDHCPLease(const QString& mac)
{
    NmBus bus;
    Device device;
    Profile profile;
    if (const auto refused = findManagedProfile(bus, mac, &device, &profile))
        return *refused;
    // A device with no profile, or one with a static profile, has no lease to renew.
    if (profile.path.isEmpty() || !usesDhcp(profile.settings))
        return answered(PcNetCode::kDHCPNotEnabled);

    QDBusMessage error;
    const QString active = activate(bus, device, profile.path, changeTimeout(bus), &error);
    if (active.isEmpty())
        return refusal(bus, error, PcNetCode::kCannotRenewLease, kNetworkControl);
    // Subscribed before the first look, so no change of state is missed.
    NmActivationWatch watch(bus.connection(), active);
    // Reading the state after subscribing catches an activation that settled before any signal
    // came.
    const QVariant state = bus.property(active, NmDBus::kActive, QStringLiteral("State"));
    if (state.isValid())
        watch.note(state.toUInt());
    // Waits until the watch reports an end or mRenewLimit runs out; running out leaves activated()
    // to decide the answer.
    EventWait wait(mRenewLimit);
    wait.wakeOn(&watch, &NmActivationWatch::changed);
    wait.until([&] { return watch.ended(); });
    return answered(watch.activated() ? PcNetCode::kDone : PcNetCode::kCannotRenewLease);
}

PcNetAnswer<int> NetworkManagerConfig::setWINSServer(const QString& mac, const QString& primary,
                                                     const QString& secondary)
{
    Q_UNUSED(primary);
    Q_UNUSED(secondary);
    NmBus bus;
    Device device;
    const PcNetStatus found = findDevice(bus, mac, &device);
    // Only the adapter's existence is checked; both addresses are ignored.
    return {found, found == PcNetStatus::Answered ? PcNetCode::kDone : -1};
}

bool NetworkManagerConfig::canConfigure(const QString& mac, QString* reason)
{
    NmBus bus;
    Device device;
    // Each status that is not Answered fills `reason`. `reason` is written only when the answer is
    // false.
    switch (findDevice(bus, mac, &device)) {
    case PcNetStatus::Answered:
        break;
    case PcNetStatus::ServiceAbsent:
        *reason = QStringLiteral("NetworkManager is not running");
        return false;
    case PcNetStatus::AdapterMissing:
        *reason = QStringLiteral("NetworkManager does not know the adapter %1").arg(mac);
        return false;
    case PcNetStatus::Failed:
        *reason = QStringLiteral("NetworkManager did not answer");
        return false;
    }
    if (!device.managed) {
        *reason = QStringLiteral("NetworkManager does not manage %1").arg(device.interfaceName);
        return false;
    }
    const PermissionMap answers = permissions(bus);
    // "auth" counts as allowed here, because polkit may still let the user through with a
    // password.
    if (granted(answers, kModifySystem))
        return true;
    const QString answer = answers.value(kModifySystem);
    *reason = QStringLiteral("this user may not change the network settings (NetworkManager "
                             "answers \"%1\" for %2)")
                  .arg(answer.isEmpty() ? QStringLiteral("nothing") : answer, kModifySystem);
    return false;
}
