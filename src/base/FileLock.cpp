#include "base/FileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString LockFilePathOf(const QString& lockedFilePath)
{
    const QFileInfo info(lockedFilePath);
    return info.path() + u"/." + info.fileName() + u".lock";
}

} // namespace

FileLock::FileLock(const QString& lockedFilePath)
{
    const QByteArray path = QFile::encodeName(LockFilePathOf(lockedFilePath));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // a lock file someone else made
    if (fd_ < 0)
        return;
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor releases the lock
}
