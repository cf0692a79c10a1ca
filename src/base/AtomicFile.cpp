#include "base/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, size limit) shows in the count written
    // instead of being lost in a flush that commit() does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The new file keeps the old one's mode bits; left alone, a read-only file that root
    // rewrites would come back writable.
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(file.handle(), old.st_mode & 07777) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
