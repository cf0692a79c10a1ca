#include "base/SingleInstanceGuard.h"

#include "base/Settings.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype MaxRequestBytes = 64;

const QByteArray ShowRequest = QByteArrayLiteral("show");

// Abstract sockets carry no file permissions, so each end checks that the other belongs to
// the same user: another user can neither show our window nor keep us from starting.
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

QLocalSocket::SocketOptions ClientOptions()
{
    return QLocalSocket::AbstractNamespaceOption;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QObject* parent) : QObject(parent) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::ServerName(const QString& name)
{
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("hzvtxl-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstanceGuard::TryBecomeFirst(const QString& name)
{
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (server_->listen(ServerName(name))) {
        connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::Accept);
        return true;
    }
    const bool inUse = server_->serverError() == QAbstractSocket::AddressInUseError;
    delete server_;
    server_ = nullptr;
    if (!inUse)
        return true;

    QLocalSocket probe;
    probe.setSocketOptions(ClientOptions());
    probe.connectToServer(ServerName(name));
    const bool answered = probe.waitForConnected(2000) && PeerIsSameUser(probe);
    probe.abort();
    return !answered;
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
}

bool SingleInstanceGuard::RequestShow(const QString& name, qint64 windowHandle, int timeoutMs)
{
    QLocalSocket socket;
    socket.setSocketOptions(ClientOptions());
    socket.connectToServer(ServerName(name));
    if (!socket.waitForConnected(timeoutMs) || !PeerIsSameUser(socket))
        return false;
    socket.write(ShowRequest + ' ' + QByteArray::number(windowHandle) + '\n');
    // The request sits in the socket buffer; the running copy reads it even after we end.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

int HandOverToRunningCopy(const QString& name)
{
    WriteSetting(QStringLiteral("cx"), QStringLiteral("yyx"), QStringLiteral("1"));
    const int handle = ReadSettingAsInteger(QStringLiteral("cx"), QStringLiteral("hwnd"));
    SingleInstanceGuard::RequestShow(name, handle);
    return 0;
}
