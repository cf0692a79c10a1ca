/*
 * Decides whether the program can start and on which Qt platform plugin, or builds the message
 * that says why not. The ChooseSession without parameters reads the environment and hands it, with
 * the three real probes, to the one that decides; that one reaches the machine only through the
 * probes it is given. An empty refusal means the start may go on. A successful X probe leaves its
 * connection in a variable shared with CloseDisplayProbe, which has to be called once Qt has
 * connected.
 */
#include "base/GraphicalSession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

QString SessionMessage(const QString& chinese, const QString& english)
{
    return QStringLiteral("岚舟通讯录需要图形桌面（X11 或 Wayland）才能运行：") + chinese +
           QStringLiteral("\nhzvtxl needs a graphical session (X11 or Wayland): ") + english;
}

SessionStart Refused(const QString& chinese, const QString& english)
{
    return {QByteArray(), SessionMessage(chinese, english)};
}

// Qt connects to wayland-0 when WAYLAND_DISPLAY is unset.
QString WaylandName(const QByteArray& display)
{
    return display.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(display);
}

// Why Wayland cannot be used, or nothing when it can.
std::pair<QString, QString> WaylandFailure(const QByteArray& display, const SessionProbes& probes)
{
    // The plugin is checked first: without it even a compositor that answers is of no use to Qt.
    if (!probes.waylandPluginInstalled())
        return {QStringLiteral("没有安装 Qt 的 Wayland 支持（软件包 qt6-wayland）。"),
                QStringLiteral("Qt's Wayland support is not installed (package qt6-wayland).")};
    if (!probes.waylandAnswers(display))
        return {QStringLiteral("无法连接 Wayland 显示 %1。").arg(WaylandName(display)),
                QStringLiteral("cannot connect to Wayland display %1.").arg(WaylandName(display))};
    // An empty pair means success; callers test only the Chinese half, so a failure must fill it.
    return {};
}

} // namespace

SessionStart ChooseSession(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                           const QByteArray& x11Display, const SessionProbes& probes)
{
    const QString x11 = QString::fromLocal8Bit(x11Display);
    // Each call probes anew and may replace the open connection, so it runs only on the paths that
    // need X.
    const auto x11Failure = [&]() -> std::pair<QString, QString> {
        if (x11Display.isEmpty())
            return {QStringLiteral("没有找到 DISPLAY。"), QStringLiteral("DISPLAY is not set.")};
        if (!probes.x11Answers(x11Display))
            return {QStringLiteral("无法连接显示 %1。").arg(x11),
                    QStringLiteral("cannot connect to display %1.").arg(x11)};
        return {};
    };
    // A list ("wayland;xcb") is tried in order by Qt: it will do if one of its plugins will.
    if (requestedPlatform.contains(';')) {
        // With "wayland;xcb", no compositor and a working X server, the first entry is refused and
        // the second passes. The result is then empty, which leaves the list as the user set it.
        SessionStart first;
        for (const QByteArray& one : requestedPlatform.split(';')) {
            SessionStart start = ChooseSession(one, waylandDisplay, x11Display, probes);
            if (start.refusal.isEmpty())
                return {};
            // Every refusal has text, so this keeps the first one: the reason for the plugin the
            // user listed first.
            if (first.refusal.isEmpty())
                first = std::move(start);
        }
        return first;
    }
    if (requestedPlatform.startsWith("wayland")) {
        const auto [chinese, english] = WaylandFailure(waylandDisplay, probes);
        return chinese.isEmpty() ? SessionStart{} : Refused(chinese, english);
    }
    if (requestedPlatform == "xcb") {
        const auto [chinese, english] = x11Failure();
        return chinese.isEmpty() ? SessionStart{} : Refused(chinese, english);
    }
    if (!requestedPlatform.isEmpty())
        return {}; // offscreen, vnc …: the user's own choice, Qt reports what it finds
    if (x11Display.isEmpty() && waylandDisplay.isEmpty())
        return Refused(QStringLiteral("没有找到 DISPLAY 或 WAYLAND_DISPLAY。"),
                       QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set."));
    // X first, so that the quick-query window keeps its place; then Wayland alone.
    const auto [x11Chinese, x11English] = x11Failure();
    // With both displays set, xcb is named outright, since Qt left to itself might take Wayland;
    // with DISPLAY alone its own choice stands.
    if (x11Chinese.isEmpty())
        return {waylandDisplay.isEmpty() ? QByteArray() : QByteArrayLiteral("xcb"), QString()};
    if (waylandDisplay.isEmpty())
        return Refused(x11Chinese, x11English);
    const auto [waylandChinese, waylandEnglish] = WaylandFailure(waylandDisplay, probes);
    if (waylandChinese.isEmpty())
        return {QByteArrayLiteral("wayland"), QString()};
    // An unset DISPLAY is not worth reporting here; one that is set but does not answer is, so
    // both reasons are then joined in each language.
    if (x11Display.isEmpty())
        return Refused(waylandChinese, waylandEnglish);
    return Refused(x11Chinese + waylandChinese, x11English + u' ' + waylandEnglish);
}

namespace {

// Null when no probe connection is open.
xcb_connection_t* probeConnection = nullptr;

} // namespace

bool X11DisplayAnswers(const QByteArray& display)
{
    // Drops the connection of an earlier probe, which would otherwise leak when the pointer is
    // overwritten.
    CloseDisplayProbe();
    probeConnection = xcb_connect(display.constData(), nullptr);
    // xcb_connect reports failure through the connection's error state, not by returning null, and
    // a failed connection must still be disconnected.
    if (xcb_connection_has_error(probeConnection) == 0)
        return true;
    CloseDisplayProbe();
    return false;
}

void CloseDisplayProbe()
{
    if (probeConnection != nullptr)
        xcb_disconnect(probeConnection);
    // Cleared so that a second call does nothing.
    probeConnection = nullptr;
}

bool WaylandDisplayAnswers(const QByteArray& display)
{
    // A compositor that started the program may hand it a connected socket instead.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    const QByteArray name = display.isEmpty() ? QByteArrayLiteral("wayland-0") : display;
    QByteArray path = name;
    // An absolute path is used as it is; wayland-0 with XDG_RUNTIME_DIR=/run/user/1000 becomes
    // /run/user/1000/wayland-0.
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the zeroed struct supplies; a cut
    // path would name another socket.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

bool WaylandPluginInstalled()
{
    // Where Qt looks for platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH itself, and the
    // platforms folder of QT_PLUGIN_PATH's folders and of Qt's own.
    QStringList folders;
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    // Empty parts are skipped because each would become "/platforms" at the root of the file
    // system.
    const QStringList pluginFolders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)
        << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : pluginFolders)
        folders << folder + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

SessionStart ChooseSession()
{
    // The probes must keep the member order of SessionProbes: the first two have the same type, so
    // swapping them would still compile.
    return ChooseSession(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
                         {X11DisplayAnswers, WaylandDisplayAnswers, WaylandPluginInstalled});
}
