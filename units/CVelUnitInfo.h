#pragma once

#include "unitcmd/clsUnitQuerier.h"

#include <QByteArray>
#include <QPersistentModelIndex>
#include <QString>

#include <memory>

// What the program knows about one unit found on the LAN.
class CVelUnitInfo
{
public:
    QString model() const { return mModel; }
    void setModel(const QString& model) { mModel = model; }

    // The serial text exactly as the unit reported it; the collection's key.
    QString Serial() const { return mSerial; }
    void setSerial(const QString& serial) { mSerial = serial; }

    // A copy: changing it leaves the record's own bytes alone.
    QByteArray MAC() const { return QByteArray(mMac.constData(), mMac.size()); }
    void setMAC(const QByteArray& mac) { mMac = mac; }

    QString ip() const { return mIp; }
    void setIp(const QString& ip) { mIp = ip; }

    QString UnitID() const { return mUnitId; }
    void setUnitID(const QString& unitId) { mUnitId = unitId; }

    bool Contacted() const { return mContacted; }
    void setContacted(bool contacted) { mContacted = contacted; }

    // The unit's row in the unit list (column 0 holds the serial text).
    QPersistentModelIndex li() const { return mRow; }
    void setLi(const QPersistentModelIndex& row) { mRow = row; }

    // The unit's own command querier, made with the record and gone with it.
    clsUnitQuerier& cuq() const { return *mQuerier; }

private:
    QString mModel;
    QString mSerial;
    QByteArray mMac;
    QString mIp;
    QString mUnitId;
    bool mContacted = false;
    QPersistentModelIndex mRow;
    std::unique_ptr<clsUnitQuerier> mQuerier = std::make_unique<clsUnitQuerier>();
};
