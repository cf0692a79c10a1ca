#include "base/GraphicalSession.h"

#include <gtest/gtest.h>

TEST(GraphicalSession, OnlyAStartWithoutAnyDisplayIsRefused)
{
    const struct {
        const char* platform;
        const char* wayland;
        const char* x11;
        bool refused;
    } cases[] = {
        {"", "", "", true},           {"", "", ":0", false},          {"", "wayland-0", "", false},
        {"offscreen", "", "", false}, {"", "wayland-0", ":1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!MissingSessionMessage(c.platform, c.wayland, c.x11).isEmpty(), c.refused)
            << c.platform << "|" << c.wayland << "|" << c.x11;
}
