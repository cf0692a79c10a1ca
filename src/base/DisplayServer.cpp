/*
 * Picks a platform plugin from three environment values and writes it back to the environment for
 * Qt to read at start-up; RunsOnWayland later asks Qt which plugin it really loaded.
 */
#include "base/DisplayServer.h"

#include <QGuiApplication>

QByteArray PlatformPluginForSession(const QByteArray& requested, const QByteArray& waylandDisplay,
                                    const QByteArray& x11Display)
{
    if (!requested.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void ChoosePlatformPlugin()
{
    const QByteArray plugin = PlatformPluginForSession(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!plugin.isEmpty())
        qputenv("QT_QPA_PLATFORM", plugin);
}

bool RunsOnWayland()
{
    // The prefix test also covers variants such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}
