/*
 * Hands out the installed platform, or a Linux one built at first use, and measures the strip
 * below the available screen area.
 */
#include "app/core/Platform.h"

#include "app/core/LinuxPlatform.h"

#include <algorithm>

namespace {

Platform* installed = nullptr;

} // namespace

Platform& CurrentPlatform()
{
    static LinuxPlatform desktop;
    return installed != nullptr ? *installed : desktop;
}

void SetCurrentPlatform(Platform* platform)
{
    installed = platform;
}

int BottomStripHeight(const QRect& geometry, const QRect& available)
{
    if (!geometry.isValid() || !available.isValid())
        return 0;
    // Bottom edges 1079 and 1039 give 40; an available area reaching lower gives 0.
    return std::max(0, geometry.bottom() - available.bottom());
}
