#include "base/GraphicalSession.h"

QString MissingSessionMessage(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                              const QByteArray& x11Display)
{
    if (!requestedPlatform.isEmpty() || !waylandDisplay.isEmpty() || !x11Display.isEmpty())
        return QString();
    return QStringLiteral("岚舟通讯录需要图形桌面（X11 或 Wayland）才能运行：没有找到 DISPLAY "
                          "或 WAYLAND_DISPLAY。\n"
                          "hzvtxl needs a graphical session (X11 or Wayland): neither DISPLAY "
                          "nor WAYLAND_DISPLAY is set.");
}

QString MissingSessionMessage()
{
    return MissingSessionMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                 qgetenv("DISPLAY"));
}
