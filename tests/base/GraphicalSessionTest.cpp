/*
 * Checks when a start is refused for want of a graphical session, and what the message then says.
 * MissingSessionMessage gets the session's settings and a callback that asks the X server; an
 * empty message means the start may go on.
 */
#include "base/GraphicalSession.h"

#include <gtest/gtest.h>

TEST(GraphicalSession, AStartWithoutADisplayThatAnswersIsRefused)
{
    const struct {
        const char* platform;
        const char* wayland;
        const char* x11;
        bool answers; // the X server at x11
        bool refused;
    } cases[] = {
        {"", "", "", false, true},           {"", "", ":0", true, false},
        {"", "", ":77", false, true},        {"xcb", "", ":77", false, true},
        {"", "wayland-0", "", false, false}, {"", "wayland-0", ":1", true, false},
        {"offscreen", "", "", false, false}, {"offscreen", "", ":77", false, false},
    };
    for (const auto& c : cases) {
        // Counts the callback's calls, so that a start asking the X server more than once is
        // caught.
        int probes = 0;
        const QString message =
            MissingSessionMessage(c.platform, c.wayland, c.x11, [&](const QByteArray& display) {
                ++probes;
                // The callback must be given the display from the session unchanged.
                EXPECT_EQ(display, c.x11);
                return c.answers;
            });
        EXPECT_EQ(!message.isEmpty(), c.refused)
            << c.platform << "|" << c.wayland << "|" << c.x11 << "|" << c.answers;
        // Both languages; a dead display is named.
        if (c.refused) {
            // With a display set, the message has to name it, such as :77; with none set it has to
            // mention the DISPLAY variable instead.
            EXPECT_TRUE(message.contains(QStringLiteral("需要图形桌面")) &&
                        message.contains(QStringLiteral("needs a graphical session")) &&
                        message.contains(QString::fromUtf8(*c.x11 ? c.x11 : "DISPLAY")))
                << message.toStdString();
        }
        // Only a start that would go to X asks the X server.
        EXPECT_LE(probes, 1);
    }
}

TEST(GraphicalSession, ProbingADisplayWithoutAServerSaysNo)
{
    // Uses the real probe, not a callback. X servers on TCP listen at port 6000 plus the display
    // number, and 65000 would take that past the last port.
    EXPECT_FALSE(X11DisplayAnswers(":65000"));
}
