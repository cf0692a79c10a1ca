#pragma once

// An advisory lock shared by every process that writes one file: an exclusive flock() on a
// hidden lock file beside it (".<name>.lock"). Held from construction to destruction, so a
// read-change-replace of the file by one process cannot interleave with another's.

#include <QString>

class FileLock final {
public:
    // Waits until the lock is free. When the lock file cannot be made (a read-only folder)
    // the lock is not held: the write that follows fails on its own in that folder.
    explicit FileLock(const QString& lockedFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};
