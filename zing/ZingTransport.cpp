/*
 * Chooses the transport the program uses: the installed factory when one is set, otherwise the
 * real UDP socket.
 */
#include "zing/ZingTransport.h"

#include "zing/UdpZingTransport.h"

namespace
{
ZingTransport::Factory& installedFactory()
{
    static ZingTransport::Factory factory;
    return factory;
}
} // namespace

ZingTransport::~ZingTransport() = default;

std::unique_ptr<ZingTransport> ZingTransport::create()
{
    // An empty std::function tests false, so an unset factory falls back to UDP.
    if (const auto& factory = installedFactory())
        return factory();
    return std::make_unique<UdpZingTransport>();
}

void ZingTransport::installFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
