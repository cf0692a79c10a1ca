#pragma once

// Another program holding the address book locked, as `BEGIN EXCLUSIVE` in a database shell
// does: a connection of its own on the file, holding an exclusive lock until the object goes
// or Release() is called. No other connection can read or write the file meanwhile.

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <thread>

#include "data/AdoConnection.h"

namespace tests {

class ExclusiveDatabaseLock final {
public:
    ExclusiveDatabaseLock(const QString& path, const QString& password)
    {
        held_ =
            other_.OpenAccess(path, password) && other_.Execute(QStringLiteral("begin exclusive"));
    }
    ~ExclusiveDatabaseLock()
    {
        if (releaser_.joinable())
            releaser_.join();
        Release();
    }
    ExclusiveDatabaseLock(const ExclusiveDatabaseLock&) = delete;
    ExclusiveDatabaseLock& operator=(const ExclusiveDatabaseLock&) = delete;

    bool IsHeld() const { return held_; }
    void Release()
    {
        if (held_)
            other_.Execute(QStringLiteral("rollback"));
        held_ = false;
    }
    // Lets go of the lock after `ms`, from a thread of its own, while this thread waits for
    // it; the connection is used only there from now on.
    void ReleaseAfter(int ms)
    {
        releaser_ = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            Release();
        });
    }

private:
    AdoConnection other_;
    bool held_ = false;
    std::thread releaser_;
};

// Runs `act` and gives how long it took, in milliseconds.
template <class F> qint64 MillisecondsOf(F&& act)
{
    QElapsedTimer clock;
    clock.start();
    act();
    return clock.elapsed();
}

} // namespace tests
