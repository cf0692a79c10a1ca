/*
 * Asks Qt which platform plugin is running; variants such as wayland-egl count too.
 */
#include "base/DisplayServer.h"

#include <QGuiApplication>

bool RunsOnWayland()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}
