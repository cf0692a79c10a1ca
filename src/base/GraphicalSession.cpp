/*
 * Works out whether a display can be reached and, if not, builds the bilingual message to print.
 * The overload without parameters feeds the environment and X11DisplayAnswers to the one that
 * decides, which runs the probe only when the answer depends on DISPLAY. A successful probe leaves
 * its connection in a file-wide pointer until CloseDisplayProbe.
 */
#include "base/GraphicalSession.h"

#include <xcb/xcb.h>

namespace {

QString SessionMessage(const QString& chinese, const QString& english)
{
    return QStringLiteral("岚舟通讯录需要图形桌面（X11 或 Wayland）才能运行：") + chinese +
           QStringLiteral("\nhzvtxl needs a graphical session (X11 or Wayland): ") + english;
}

} // namespace

QString MissingSessionMessage(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                              const QByteArray& x11Display, const DisplayProbe& x11Answers)
{
    const bool onX = requestedPlatform.isEmpty() || requestedPlatform == "xcb";
    // Another plugin does not depend on X, and a set WAYLAND_DISPLAY is accepted without probing
    // it.
    if (!onX || !waylandDisplay.isEmpty())
        return QString();
    if (x11Display.isEmpty()) {
        if (!requestedPlatform.isEmpty())
            return QString(); // QT_QPA_PLATFORM=xcb alone: Qt reports what it finds
        return SessionMessage(QStringLiteral("没有找到 DISPLAY 或 WAYLAND_DISPLAY。"),
                              QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set."));
    }
    if (x11Answers(x11Display))
        return QString();
    const QString display = QString::fromLocal8Bit(x11Display);
    return SessionMessage(QStringLiteral("无法连接显示 %1。").arg(display),
                          QStringLiteral("cannot connect to display %1.").arg(display));
}

namespace {

xcb_connection_t* probeConnection = nullptr;

} // namespace

bool X11DisplayAnswers(const QByteArray& display)
{
    // Releases the connection of an earlier probe, which the assignment below would otherwise
    // leak.
    CloseDisplayProbe();
    probeConnection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(probeConnection) == 0)
        return true;
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    CloseDisplayProbe();
    return false;
}

void CloseDisplayProbe()
{
    if (probeConnection != nullptr)
        xcb_disconnect(probeConnection);
    // Cleared so that a repeated call does nothing instead of disconnecting twice.
    probeConnection = nullptr;
}

QString MissingSessionMessage()
{
    return MissingSessionMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                 qgetenv("DISPLAY"), X11DisplayAnswers);
}
