#pragma once

#include "app/ReportModel.h"

// The unit list of a scan: one row per located unit, the serial as the row
// text, then its MAC, address, unit id and whether it answered the
// liveliness ping. The main window fills it; the unit search page shows it.
class UnitList : public ReportModel
{
    Q_OBJECT
public:
    explicit UnitList(QObject* parent = nullptr);
};
