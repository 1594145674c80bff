#include "scan/frmMain.h"

#include "app/Desktop.h"
#include "app/ProgramEnd.h"
#include "app/Settings.h"
#include "app/SharedState.h"
#include "pcnet/AdapterEntry.h"
#include "pcnet/FormatMAC.h"
#include "pcnet/PingHost.h"
#include "scan/StripText.h"
#include "zing/clsZinger.h"

#include <arpa/inet.h>

namespace
{

std::unique_ptr<frmMain> gLoaded;

constexpr int kCollectingTime = 5000; // ms
constexpr int kDigestSize = 16;

const QString kScanning = QStringLiteral("Scanning for Velmar units");
const QString kScanComplete = QStringLiteral("Scan Complete");
const QString kModel = QStringLiteral("KV5300");
const QString kLivelinessPayload = QStringLiteral("LIVELINESS CHECK");
const QString kNoAddress = QStringLiteral("No IP Address");
const QString kAnswered = QStringLiteral("Yes");
const QString kSilent = QStringLiteral("No");

// The model entry is the last of the identity record, so the text the
// transceiver reports runs on into the datagram's end marker and all digest
// bytes but the last; they are no part of what the unit calls its model.
QString modelEntry(const QString& modelId)
{
    const qsizetype marker = modelId.size() - kDigestSize;
    if (marker >= 0 && modelId.at(marker) == QChar(0))
        return modelId.left(marker);
    return modelId;
}

// No address at all, or one that the dotted-address conversion reads as 0
// ("0.0.0.0", "0"): there is nothing to ping.
bool reportsAnAddress(const QString& ip)
{
    return !ip.isEmpty() && inet_addr(ip.toLatin1().constData()) != 0;
}

} // namespace

frmMain::frmMain() = default;

frmMain::~frmMain()
{
    Timer1.stop();
    QObject::disconnect(mIdentityConnection);
}

frmMain* frmMain::Load()
{
    if (!gLoaded) {
        gLoaded.reset(new frmMain);
        gLoaded->Form_Load();
    }
    return gLoaded.get();
}

frmMain* frmMain::instance()
{
    return gLoaded.get();
}

void frmMain::Unload()
{
    gLoaded.reset();
}

void frmMain::Form_Load()
{
    // From here on every AddLogEntry of the program lands in this log.
    mStatusLog = std::make_unique<StatusLog>();
    // The collecting phase lasts its full 5 s: a coarse timer may end it up
    // to 5% early and miss the last replies.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmMain::statemachine);
    UnitInfos.reset();
    setCZinger(std::make_shared<clsZinger>());
    parkZinger();
}

void frmMain::AddLogEntry(const QString& serial, const QString& description)
{
    mStatusLog->AddLogEntry(serial, description);
}

void frmMain::setCZinger(std::shared_ptr<clsZinger> zinger)
{
    QObject::disconnect(mIdentityConnection);
    mCZinger = std::move(zinger);
    if (mCZinger)
        mIdentityConnection = connect(mCZinger.get(), &clsZinger::ZingIDResponse, this,
                                      &frmMain::cZinger_ZingIDResponse);
}

void frmMain::connectZinger()
{
    if (!cz)
        return;
    setCZinger(cz);
    cz = nullptr;
}

void frmMain::parkZinger()
{
    if (!mCZinger)
        return;
    cz = mCZinger;
    setCZinger(nullptr);
}

void frmMain::StartScan()
{
    // Held here too: the query's pause runs events, and they may move it.
    const std::shared_ptr<clsZinger> zinger = mCZinger;
    if (!zinger) {
        qWarning("StartScan: the transceiver is parked; nothing would hear the replies");
        return;
    }
    mUnits.clear();
    mStatusLog->Clear();
    UnitInfos.reset();
    zinger->SetMac(Module1::gAdapters.value(Module1::gSelectedAdapter));
    mScanState = 1;
    Timer1.setInterval(kCollectingTime);
    Timer1.start();
    AddLogEntry(QString(), kScanning);
    zinger->SendQuery(QString());
}

void frmMain::cZinger_ZingIDResponse(const QByteArray& MAC, const QString& Serial,
                                     const QString& ip, const QString& UnitID,
                                     const QString& /*ProductID*/, const QString& ModelID)
{
    if (mScanState != 1)
        return;
    if (!UnitInfos)
        UnitInfos = std::make_shared<CVelUnitInfos>();
    // The first reply of a unit wins: the second query datagram, or another
    // unit with the same serial, changes nothing.
    if (UnitInfos->Item(Serial))
        return;
    auto unit = std::make_shared<CVelUnitInfo>();
    unit->setSerial(Serial);
    unit->setMAC(MAC);
    unit->setIp(ip);
    unit->setUnitID(ModVel::StripText(UnitID));
    unit->setModel(ModVel::StripText(modelEntry(ModelID)));
    UnitInfos->Add(unit, Serial);
}

void frmMain::statemachine()
{
    if (mScanState != 1)
        return;
    Timer1.stop();
    mScanState = 2;
    // Held here too: the log entries below run events.
    if (const std::shared_ptr<CVelUnitInfos> units = UnitInfos) {
        for (const auto& unit : units->NewEnum()) {
            if (ProgramIsEnding())
                break;
            if (!unit->model().contains(kModel, Qt::CaseInsensitive) && !Module1::IsShiftDown()) {
                units->Remove(unit->Serial());
                continue;
            }
            listUnit(*unit);
        }
    }
    if (ProgramIsEnding()) {
        // Nobody is left to tell, and no more pings go out.
        mScanState = 0;
        return;
    }
    AddLogEntry(QString(), kScanComplete);
    mScanState = 0;
    emit scanComplete(QString(), UnitInfos);
}

void frmMain::listUnit(CVelUnitInfo& unit)
{
    const QString serial = unit.Serial();
    const QString ip = unit.ip();
    unit.setLi(QPersistentModelIndex(mUnits.append(serial)));

    QString outcome = kNoAddress;
    if (reportsAnAddress(ip)) {
        AddLogEntry(serial, QStringLiteral("Pinging Unit SN: ") + serial +
                                QStringLiteral(" with IP Address: ") + ip);
        unit.setContacted(ModVel::PingHost(ip, kLivelinessPayload, Module1::PingTimeout));
        outcome = unit.Contacted() ? kAnswered : kSilent;
    }
    setSubItem(unit, QStringLiteral("Contacted"), outcome);
    unit.setContacted(false);
    AddLogEntry(serial, QStringLiteral("Querying SN: ") + serial +
                            QStringLiteral(" With IP Address: ") + ip);
    setSubItem(unit, QStringLiteral("MAC"), ModVel::FormatMAC(unit.MAC()));
    setSubItem(unit, QStringLiteral("IP"), ip);
    setSubItem(unit, QStringLiteral("UnitID"), unit.UnitID());
}

void frmMain::setSubItem(const CVelUnitInfo& unit, const QString& key, const QString& text)
{
    // A row that is gone (the list emptied meanwhile) takes nothing.
    mUnits.setText(unit.li().row(), mUnits.column(key), text);
}
