#pragma once

#include <QString>
#include <QtGlobal>

// One row of the PC's interface table. The program only needs the readable
// description of an adapter, found by the adapter's interface index.
class CInterface
{
public:
    qint32 InterfaceIndex = 0;
    QString InterfaceDescription;
};
