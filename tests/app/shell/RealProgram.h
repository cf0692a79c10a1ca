#pragma once

// Starting the real program as a separate process, in folders of the test's choosing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/InstanceName.h"

namespace shelltest {

// Runs events until the condition holds or the time is up.
template <class F> bool WaitFor(F condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The environment of a program start that reaches nothing outside `home`: its own desktop
// folders, the offscreen platform, a guard name of its own and no run-folder override.
inline QProcessEnvironment IsolatedEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("HZVTXL_RUN_DIRECTORY"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("TMPDIR"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HZVTXL_INSTANCE_NAME"), tests::UniqueInstanceName());
    return environment;
}

// A copy of the built program in `folder` (made if needed), as an unpacked copy would be.
inline bool CopyProgramInto(const QString& folder)
{
    const QString target = folder + QStringLiteral("/hzvtxl");
    return QDir().mkpath(folder) && QFile::copy(QStringLiteral(HZVTXL_PROGRAM), target) &&
           QFile::setPermissions(target, QFile::permissions(QStringLiteral(HZVTXL_PROGRAM)));
}

// Ends a program that runs until its user exits it.
inline void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

} // namespace shelltest
