/*
 * Returns the installed echo when there is one; otherwise a Linux echo built on first call.
 */
#include "pcnet/IcmpEcho.h"

#include "pcnet/LinuxIcmpEcho.h"

namespace
{

IcmpEcho* gInstalled = nullptr;

} // namespace

IcmpEcho& IcmpEcho::current()
{
    static LinuxIcmpEcho linuxEcho;
    return gInstalled ? *gInstalled : linuxEcho;
}

void IcmpEcho::install(IcmpEcho* echo)
{
    gInstalled = echo;
}
