/*
 * Checks which Qt platform plugin ChooseSession names for a requested platform, a Wayland display
 * and an X display, with probes that all succeed so that only the order of preference decides.
 */
#include "base/GraphicalSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayServer, XIsPreferredInAWaylandSessionUnlessTheUserChose)
{
    struct Case {
        const char* label;
        QByteArray requested, wayland, x11;
        QByteArray plugin;
    };
    // An empty plugin means ChooseSession names none, either because the user already asked for
    // one or because only X is there.
    const Case cases[] = {
        {"Wayland with XWayland", {}, "wayland-0", ":0", "xcb"},
        {"user's own choice stays", "wayland", "wayland-0", ":0", {}},
        {"user's offscreen stays", "offscreen", "wayland-0", ":0", {}},
        {"Wayland alone", {}, "wayland-0", {}, "wayland"},
        {"X alone", {}, {}, ":0", {}},
    };
    // Every display answers and Qt's Wayland plugin is there.
    const SessionProbes everything{[](const QByteArray&) { return true; },
                                   [](const QByteArray&) { return true; }, [] { return true; }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SessionStart start = ChooseSession(c.requested, c.wayland, c.x11, everything);
        EXPECT_EQ(start.platform, c.plugin);
        EXPECT_TRUE(start.refusal.isEmpty());
    }
}

} // namespace
