#pragma once

// An advisory lock shared by every process that writes one file: an exclusive flock() on a
// hidden lock file beside it (".<name>.lock", made mode 0600). Held from construction to
// destruction, so a read-change-replace of the file by one process cannot interleave with
// another's.

#include <QString>

// How long a writer waits for the lock before it goes on without it. Writers hold it for
// a few milliseconds; whoever holds it longer (a stuck copy, another user who may read the
// folder) must not keep the program waiting.
inline constexpr int FileLockWaitMs = 1000;

class FileLock final {
public:
    // Waits until the lock is free, at most `waitMs`; then the lock is not held and the
    // write goes on without it. When the lock file cannot be made (a read-only folder) the
    // lock is not held either: the write that follows fails on its own in that folder.
    explicit FileLock(const QString& lockedFilePath, int waitMs = FileLockWaitMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
