#include "base/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <optional>

namespace {

// `mode`, when given, is set before the first byte is written, so no other user ever reads
// the file; otherwise an existing file's mode bits are kept.
bool WriteThroughTemporaryFile(const QString& path, const QByteArray& bytes,
                               std::optional<mode_t> mode)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, size limit) shows in the count written
    // instead of being lost in a flush that commit() does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Left alone, a read-only file that root rewrites would come back writable.
    struct stat old {};
    if (!mode && ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (mode && ::fchmod(file.handle(), *mode) != 0) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteThroughTemporaryFile(path, bytes, std::nullopt);
}

bool WritePrivateFileAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteThroughTemporaryFile(path, bytes, S_IRUSR | S_IWUSR);
}
