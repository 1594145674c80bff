/*
 * Turns MAC bytes into colon-separated upper-case hex; empty bytes give empty text.
 */
#include "pcnet/FormatMAC.h"

namespace ModVel
{

QString FormatMAC(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(':').toUpper());
}

} // namespace ModVel
