/*
 * The first list holds the column keys that callers look up, such as "MAC". The second list pairs
 * each key, in order, with its heading text.
 */
#include "scan/UnitList.h"

UnitList::UnitList(QObject* parent)
    : ReportModel({QStringLiteral("Serial"), QStringLiteral("MAC"), QStringLiteral("IP"),
                   QStringLiteral("UnitID"), QStringLiteral("Contacted")},
                  {QStringLiteral("Serial No"), QStringLiteral("Ethernet MAC"),
                   QStringLiteral("Ethernet IP"), QStringLiteral("Unit ID"),
                   QStringLiteral("Pingable")},
                  parent)
{
}
