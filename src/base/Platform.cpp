/*
 * Selects the platform in use and computes the bottom strip's height.
 */
#include "base/Platform.h"

#include <algorithm>

namespace {

// Not owned: it must outlive its use here.
Platform* installed = nullptr;

} // namespace

Platform& CurrentPlatform()
{
    return installed != nullptr ? *installed : DesktopPlatform();
}

void SetCurrentPlatform(Platform* platform)
{
    installed = platform;
}

int BottomStripHeight(const QRect& geometry, const QRect& available)
{
    if (!geometry.isValid() || !available.isValid())
        return 0;
    // With bottoms at 1079 and 1039 the strip is 40 pixels.
    return std::max(0, geometry.bottom() - available.bottom());
}

int TaskbarHeight()
{
    return CurrentPlatform().TaskbarHeight();
}
