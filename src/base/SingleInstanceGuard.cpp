#include "base/SingleInstanceGuard.h"

#include "base/FileLock.h"
#include "base/SettingKeys.h"
#include "base/XdgFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for a file's path (base64 of its UTF-8, PATH_MAX bytes at most).
constexpr qsizetype MaxRequestBytes = 6000;

const QByteArray ShowRequest = QByteArrayLiteral("show");
const QByteArray OpenRequest = QByteArrayLiteral("open");

// The socket lives in a folder only this user can enter, but a socket handed to us through
// a symlink or a folder of lax rights could still belong to another user: each end checks
// the other's user id as well.
bool PeerIsSameUser(const QLocalSocket& socket)
{
#if defined(SO_PEERCRED)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// A real folder (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// True when another copy answers on the socket.
bool SomeoneAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(2000) && PeerIsSameUser(probe);
    probe.abort();
    return answered;
}

// The graphical session: the Wayland socket, else the X display without its screen.
QString SessionName()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland:") + wayland;
    QString display = qEnvironmentVariable("DISPLAY");
    // ":0" and ":0.0" are the same display; the screen number does not matter.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    return QStringLiteral("x11:") + display;
}

// "hzvtxl-<digest>.sock", the digest of the guard name and the session: always 36 characters.
QString SocketFileName(const QString& name)
{
    const QByteArray digest =
        QCryptographicHash::hash((name + u'\n' + SessionName()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(24);
    return QStringLiteral("hzvtxl-%1.sock").arg(QString::fromLatin1(digest));
}

// A socket path must fit the 108 bytes of a socket address. With UserAccessOption
// QLocalServer binds inside a temporary subfolder ("/.XXXXXX") first and renames the socket
// into place, so that subfolder must fit as well.
bool FitsSocketAddress(const QString& folder)
{
    constexpr qsizetype bindFolder = 8;
    return QFile::encodeName(folder).size() + bindFolder + 1 + SocketFileName(QString()).size() <
           108;
}

// Makes `path` a folder of this user's own that no one else may enter, if it is not one yet.
bool MakePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    ::mkdir(encoded.constData(), 0700);
    struct stat st {};
    // Our own folder with laxer rights (made by hand, or under another umask) is tightened;
    // anything else (a link, another user's folder) is refused.
    if (::lstat(encoded.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);
    return IsPrivateFolder(path);
}

// $XDG_RUNTIME_DIR when it is this user's own folder of mode 0700; otherwise "hzvtxl" in the
// user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made with mode 0700 and refused when
// it is not a private folder of this user. Never a shared folder such as /tmp, where another
// user could make the folder first. Empty when there is none.
QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    const QString cache = QDir::cleanPath(XdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")));
    if (!QDir().mkpath(cache))
        return QString();
    const QString own = cache + QStringLiteral("/hzvtxl");
    return MakePrivateFolder(own) ? own : QString();
}

// The folder as a socket path may name it: itself when short enough, else through a
// descriptor of this process ("/proc/self/fd/<n>"), which the system follows to the folder
// itself. The descriptor stays open as long as the process, as the guard's socket does; it is
// opened again when the folder at that path was replaced.
QString ReachableFolder(const QString& folder)
{
    if (FitsSocketAddress(folder))
        return folder;
    static QHash<QString, int> descriptors;
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat now {};
    if (::stat(encoded.constData(), &now) != 0)
        return QString();
    int fd = descriptors.value(folder, -1);
    struct stat held {};
    if (fd >= 0 &&
        (::fstat(fd, &held) != 0 || held.st_dev != now.st_dev || held.st_ino != now.st_ino)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        fd = ::open(encoded.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            descriptors.remove(folder);
            return QString();
        }
        descriptors.insert(folder, fd);
    }
    const QString shortName = QStringLiteral("/proc/self/fd/%1").arg(fd);
    return FitsSocketAddress(shortName) ? shortName : QString();
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QObject* parent) : QObject(parent) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::ServerName(const QString& name)
{
    const QString folder = RuntimeFolder();
    const QString reachable = folder.isEmpty() ? QString() : ReachableFolder(folder);
    return reachable.isEmpty() ? QString() : reachable + u'/' + SocketFileName(name);
}

bool SingleInstanceGuard::TryBecomeFirst(const QString& name)
{
    delete server_;
    server_ = nullptr;
    const QString path = ServerName(name);
    if (path.isEmpty())
        return true; // no private folder at all: run unguarded rather than not at all

    // Two copies started at the same instant must not both find the socket dead, remove it
    // and listen: the look and the take-over happen under one lock.
    const FileLock lock(path);
    if (SomeoneAnswers(path))
        return false;
    // A socket file that no one answers on was left by a copy that was killed.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        delete server_;
        server_ = nullptr;
        return true;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::Accept);
    return true;
}

bool SingleInstanceGuard::IsListening() const
{
    return server_ != nullptr && server_->isListening();
}

void SingleInstanceGuard::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
        Serve(socket);
        if (socket->state() == QLocalSocket::UnconnectedState)
            socket->deleteLater(); // gone before we looked: no disconnected signal follows
    }
}

void SingleInstanceGuard::Serve(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxRequestBytes + 1).trimmed();
    socket->disconnectFromServer();
    if (line == ShowRequest || line.startsWith(QByteArray(ShowRequest + ' ')))
        Q_EMIT showRequested();
    else if (line.startsWith(QByteArray(OpenRequest + ' '))) {
        const QByteArray encoded = line.mid(OpenRequest.size() + 1);
        const auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        const QString path = decoded ? QString::fromUtf8(*decoded) : QString();
        if (!path.isEmpty() && QDir::isAbsolutePath(path))
            Q_EMIT openRequested(path);
    }
}

namespace {

// Sends one request line to the running copy.
bool SendRequest(const QString& name, const QByteArray& line, int timeoutMs)
{
    const QString path = SingleInstanceGuard::ServerName(name);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs) || !PeerIsSameUser(socket))
        return false;
    socket.write(line + '\n');
    // The request sits in the socket buffer; the running copy reads it even after we end.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

} // namespace

bool SingleInstanceGuard::RequestShow(const QString& name, qint64 windowHandle, int timeoutMs)
{
    return SendRequest(name, ShowRequest + ' ' + QByteArray::number(windowHandle), timeoutMs);
}

bool SingleInstanceGuard::RequestOpen(const QString& name, const QString& path, int timeoutMs)
{
    const QByteArray encoded = path.toUtf8().toBase64();
    if (encoded.size() + OpenRequest.size() + 1 > MaxRequestBytes)
        return false;
    return SendRequest(name, OpenRequest + ' ' + encoded, timeoutMs);
}

int HandOverToRunningCopy(const QString& name, const QStringList& files)
{
    settings::SecondStart.Write(true);
    const int handle = settings::MainWindowHandle.Read();
    SingleInstanceGuard::RequestShow(name, handle);
    for (const QString& file : files)
        SingleInstanceGuard::RequestOpen(name, file);
    return 0;
}
