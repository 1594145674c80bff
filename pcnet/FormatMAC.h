#pragma once

#include <QByteArray>
#include <QString>

namespace ModVel
{

// The colon text of a MAC: two upper-case hex digits per byte, "00:0C:29:AB:CD:EF".
QString FormatMAC(const QByteArray& bytes);

} // namespace ModVel
