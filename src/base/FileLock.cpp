#include "base/FileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString LockFilePathOf(const QString& lockedFilePath)
{
    const QFileInfo info(lockedFilePath);
    return info.path() + u"/." + info.fileName() + u".lock";
}

} // namespace

FileLock::FileLock(const QString& lockedFilePath, int waitMs)
{
    const QByteArray path = QFile::encodeName(LockFilePathOf(lockedFilePath));
    // Only the owner may open it for writing, so no one else can take part in the turns.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        ::fchmod(fd_, 0600); // one an earlier version made 0644; refused unless it is ours
    else
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // a lock file someone else made
    if (fd_ < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor releases the lock
}
