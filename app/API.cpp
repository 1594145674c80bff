/*
 * Copies a C string, read up to maxLength bytes, into a QString as Latin-1.
 */
#include "app/API.h"

#include <cstring>

namespace API
{

QString AnsiPtrToString(const char* p, std::size_t maxLength)
{
    if (!p)
        return {};
    return QString::fromLatin1(p, qsizetype(strnlen(p, maxLength)));
}

} // namespace API
