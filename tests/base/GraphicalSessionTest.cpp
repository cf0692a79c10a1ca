#include "base/GraphicalSession.h"

#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A machine where X answers at `liveX` only, a compositor listens at `liveWayland` only (an
// empty WAYLAND_DISPLAY means wayland-0), and Qt's Wayland plugin is there or not; it counts
// the X probes.
struct Machine final {
    const char* liveX;
    const char* liveWayland;
    bool plugin;
    int* x11Probes = nullptr;

    SessionProbes Probes() const
    {
        return {[this](const QByteArray& display) {
                    ++*x11Probes;
                    return display == liveX;
                },
                [this](const QByteArray& display) {
                    return (display.isEmpty() ? QByteArray("wayland-0") : display) == liveWayland;
                },
                [this] { return plugin; }};
    }
};

TEST(GraphicalSession, AStartWithoutADisplayThatAnswersIsRefused)
{
    const struct {
        const char* platform;
        const char* wayland;
        const char* x11;
        Machine machine;
        const char* refusalNames; // empty: the start goes on
    } cases[] = {
        {"", "", "", {":0", "wayland-0", true}, "DISPLAY"},
        {"", "", ":0", {":0", "", false}, ""},
        {"", "", ":77", {":0", "", false}, ":77"},
        {"xcb", "", ":77", {":0", "", false}, ":77"},
        {"xcb", "", "", {":0", "", false}, "DISPLAY"},
        {"offscreen", "", "", {"", "", false}, ""},
        {"offscreen", "", ":77", {"", "", false}, ""},
        // Wayland alone: Qt's plugin and a compositor behind the socket.
        {"", "wayland-0", "", {"", "wayland-0", true}, ""},
        {"", "wayland-0", "", {"", "wayland-0", false}, "qt6-wayland"},
        {"", "wayland-9", "", {"", "wayland-0", true}, "wayland-9"},
        {"wayland", "wayland-9", ":0", {":0", "wayland-0", true}, "wayland-9"},
        {"wayland", "", ":0", {":0", "wayland-0", false}, "qt6-wayland"},
        {"wayland", "", "", {"", "", true}, "wayland-0"},
        {"wayland-egl", "wayland-0", "", {"", "wayland-0", true}, ""},
        {"wayland;xcb", "", ":0", {":0", "", false}, ""},
        {"wayland;xcb", "", "", {"", "", false}, "qt6-wayland"},
        // Both named: either that works will do.
        {"", "wayland-0", ":1", {":1", "", false}, ""},
        {"", "wayland-0", ":77", {":1", "wayland-0", true}, ""},
        {"", "wayland-9", ":77", {":1", "wayland-0", true}, ":77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + "|" + c.wayland + "|" + c.x11);
        int probes = 0;
        Machine machine = c.machine;
        machine.x11Probes = &probes;
        const SessionStart start = ChooseSession(c.platform, c.wayland, c.x11, machine.Probes());
        const bool refused = *c.refusalNames != '\0';
        EXPECT_EQ(!start.refusal.isEmpty(), refused) << start.refusal.toStdString();
        // Both languages, and what is missing named.
        if (refused) {
            EXPECT_TRUE(start.refusal.contains(QStringLiteral("需要图形桌面")) &&
                        start.refusal.contains(QStringLiteral("needs a graphical session")) &&
                        start.refusal.contains(QString::fromUtf8(c.refusalNames)))
                << start.refusal.toStdString();
            EXPECT_TRUE(start.platform.isEmpty());
        }
        // Only a start that would go to X asks the X server, once.
        EXPECT_LE(probes, 1);
    }
}

TEST(GraphicalSession, ProbingADisplayWithoutAServerSaysNo)
{
    EXPECT_FALSE(X11DisplayAnswers(":65000"));
    EXPECT_FALSE(WaylandDisplayAnswers("/nonexistent/wayland-0"));
}

TEST(GraphicalSession, AWaylandSocketAnswersByNameInTheRuntimeFolderOrByPath)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QLocalServer compositor;
    ASSERT_TRUE(compositor.listen(runtime.filePath(QStringLiteral("wayland-7"))));
    EXPECT_TRUE(WaylandDisplayAnswers("wayland-7"));
    EXPECT_TRUE(
        WaylandDisplayAnswers(QFile::encodeName(runtime.filePath(QStringLiteral("wayland-7")))));
    EXPECT_FALSE(WaylandDisplayAnswers("wayland-8"));
    EXPECT_FALSE(WaylandDisplayAnswers("")); // wayland-0
    compositor.close();
    EXPECT_FALSE(WaylandDisplayAnswers("wayland-7")); // the compositor gone
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
