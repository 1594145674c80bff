// libFuzzer target: the Zing reader takes any bytes from the LAN, so no
// input may make it read outside the datagram, crash or hang.

#include "zing/ZingReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No copy: a read past the datagram's end lands outside the fuzzer's
    // buffer, where AddressSanitizer sees it.
    const QByteArray datagram =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const ZingReading reading = Zing::ParseDatagram(datagram);
    (void)reading;
    (void)Zing::ParseIdentity(datagram);
    return 0;
}
