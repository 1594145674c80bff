#pragma once

#include <QString>

#include <cstddef>

namespace API
{

// Copies the NUL-terminated single-byte string at `p` into a QString. A null
// pointer gives an empty text; no more than `maxLength` bytes are read, so a
// string without its terminator cannot run the copy past its buffer.
QString AnsiPtrToString(const char* p, std::size_t maxLength = 4096);

} // namespace API
