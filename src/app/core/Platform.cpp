#include "app/core/Platform.h"

#include "app/core/LinuxPlatform.h"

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
