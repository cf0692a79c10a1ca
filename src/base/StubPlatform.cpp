// Desktops without a platform implementation of their own yet: nothing is registered for
// starting at login, the product key lives only as long as the process, no taskbar.

#include "base/MemoryPlatform.h"

Platform& DesktopPlatform()
{
    static MemoryPlatform desktop;
    return desktop;
}
