#pragma once

// The display server the program talks to. The quick-query window places itself at saved
// screen coordinates, stays on top and changes its opacity; Wayland lets no client do any
// of the three. In a Wayland session that also offers X (XWayland) the program therefore
// runs on X; on Wayland alone it runs anyway and those three quietly do nothing.

#include <QByteArray>

// The platform plugin to ask Qt for, given QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY:
// "xcb" when both displays are there and the user chose no plugin; empty (Qt's own
// choice) otherwise.
QByteArray PlatformPluginForSession(const QByteArray& requested, const QByteArray& waylandDisplay,
                                    const QByteArray& x11Display);

// Applies PlatformPluginForSession to this process; call before the QGuiApplication exists.
void ChoosePlatformPlugin();

// True when the application runs on Qt's Wayland plugin.
bool RunsOnWayland();
