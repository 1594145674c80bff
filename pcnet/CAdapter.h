#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One network adapter of the PC as the adapter list reports it.
class CAdapter
{
public:
    QString IPAddress; // first IPv4 address, dotted
    QString Mask;      // mask of that address, dotted
    qint32 InterfaceType = 0;
    qint32 InterfaceIndex = 0;

    // Stores the first `length` bytes of `bytes` as the MAC and builds its
    // text; a length of 0 or less leaves no bytes and an empty text.
    void SetPhysAddr(int length, const QByteArray& bytes);

    QString AdapterAddress() const { return mAddressText; }
    QByteArray AdapterAddressByte() const { return mAddress; }
    int AddressLength() const { return int(mAddress.size()); }

private:
    QByteArray mAddress;
    QString mAddressText;
};
