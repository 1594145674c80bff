#pragma once

#include <QString>

// Trimming of texts that arrive from units and from the PC's interface table:
// spaces and control characters (codes below 32, NUL included) at the ends
// are dropped; characters inside the text are never touched.
namespace ModVel
{

QString StripLeft(const QString& text);
QString StripRight(const QString& text);
QString StripText(const QString& text);

} // namespace ModVel
