/*
 * Checks which Qt platform plugin is picked from the user's own request and the Wayland and X11
 * display names.
 */
#include "base/DisplayServer.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayServer, XIsPreferredInAWaylandSessionUnlessTheUserChose)
{
    struct Case {
        const char* label;
        QByteArray requested, wayland, x11;
        QByteArray plugin;
    };
    // An empty plugin means that no choice is forced. Only the first row forces xcb: it needs both
    // displays present and no request from the user.
    const Case cases[] = {
        {"Wayland with XWayland", {}, "wayland-0", ":0", "xcb"},
        {"user's own choice stays", "wayland", "wayland-0", ":0", {}},
        {"user's offscreen stays", "offscreen", "wayland-0", ":0", {}},
        {"Wayland alone", {}, "wayland-0", {}, {}},
        {"X alone", {}, {}, ":0", {}},
        {"no display at all", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PlatformPluginForSession(c.requested, c.wayland, c.x11), c.plugin);
    }
}

} // namespace
