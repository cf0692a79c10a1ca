#pragma once

// The program is a desktop program: without an X display or a Wayland display it can reach
// there is no window to show. Qt would end such a start with an abort and a message about
// platform plugins; the program says plainly what is missing instead, in both languages,
// and ends with exit code 1. A DISPLAY that names no running X server (a session long
// gone, a mistyped number), a WAYLAND_DISPLAY without a compositor behind it, and Wayland
// without Qt's Wayland plugin (package qt6-wayland) count as none.
//
// Which plugin to ask Qt for is decided here too. The quick-query window places itself at
// saved screen coordinates, stays on top and changes its opacity; Wayland lets no client do
// any of the three. In a Wayland session that also offers X (XWayland) the program
// therefore runs on X; on Wayland alone it runs on Wayland and those three quietly do
// nothing. A plugin the user chose (QT_QPA_PLATFORM) stays.

#include <QByteArray>
#include <QString>

#include <functional>

// What the start asks of the machine; each answers for one display value.
struct SessionProbes final {
    std::function<bool(const QByteArray& display)> x11Answers;     // an X server at DISPLAY
    std::function<bool(const QByteArray& display)> waylandAnswers; // a compositor there
    std::function<bool()> waylandPluginInstalled;                  // Qt's Wayland plugin
};

struct SessionStart final {
    QByteArray platform; // the plugin to set as QT_QPA_PLATFORM; empty: Qt's own choice
    QString refusal;     // when not empty, the two lines to print before ending with 1
};

// The start that QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY allow.
SessionStart ChooseSession(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                           const QByteArray& x11Display, const SessionProbes& probes);

// The same for this process's environment and machine.
SessionStart ChooseSession();

// Connects to the X server at `display`. A connection that succeeded stays open until
// CloseDisplayProbe(): an X server whose last client leaves resets, and refuses connections
// for a moment, so closing it before Qt has connected could fail the start it allowed.
bool X11DisplayAnswers(const QByteArray& display);
void CloseDisplayProbe();

// True when a compositor accepts a connection at `display` (a WAYLAND_DISPLAY value: a
// socket name in XDG_RUNTIME_DIR, or a path; empty means wayland-0, as for Qt).
bool WaylandDisplayAnswers(const QByteArray& display);

// True when Qt's Wayland platform plugin is among the plugins this process would load.
bool WaylandPluginInstalled();
