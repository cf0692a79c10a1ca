#pragma once

// Cases that need an ordinary user: read-only files and folders mean nothing to root, and
// the tests usually run as root. Such a test starts with
//
//     RUN_AS_ORDINARY_USER();
//
// As an ordinary user this does nothing and the test goes on. As root it runs this same test
// again in a child process switched by setpriv to the unprivileged uid and gid 65534, with
// HOME, the XDG folders and TMPDIR in a fresh folder that uid owns, and ends the test with
// the child's outcome. It skips, saying why, where setpriv is missing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tests {

inline constexpr unsigned kOrdinaryUid = 65534;

// A folder the ordinary user owns, below a folder it can reach, removed with the object
// (with whatever the child left in it).
class OrdinaryUserHome final {
public:
    OrdinaryUserHome()
    {
        if (!parent_.isValid())
            return;
        path_ = parent_.path() + QStringLiteral("/home");
        // The home doubles as XDG_RUNTIME_DIR, which must be private.
        if (!QDir().mkpath(path_) || ::chmod(QFile::encodeName(parent_.path()), 0755) != 0 ||
            ::chmod(QFile::encodeName(path_), 0700) != 0 ||
            ::chown(QFile::encodeName(path_), kOrdinaryUid, kOrdinaryUid) != 0)
            path_.clear();
    }
    bool IsValid() const { return !path_.isEmpty(); }
    QString Path() const { return path_; }

private:
    QTemporaryDir parent_;
    QString path_;
};

// The environment of a process of the ordinary user living in `home`.
inline QProcessEnvironment OrdinaryUserEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("TMPDIR"), home);
    environment.insert(QStringLiteral("USER"), QStringLiteral("nobody"));
    environment.insert(QStringLiteral("LOGNAME"), QStringLiteral("nobody"));
    return environment;
}

// setpriv's arguments that make `program arguments` run as the ordinary user.
inline QStringList AsOrdinaryUser(const QString& program, const QStringList& arguments)
{
    return QStringList{QStringLiteral("--reuid=%1").arg(kOrdinaryUid),
                       QStringLiteral("--regid=%1").arg(kOrdinaryUid),
                       QStringLiteral("--clear-groups"), QStringLiteral("--")} +
           QStringList{program} + arguments;
}

inline QString SetprivProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

// Why this process cannot run a case as the ordinary user; empty when it can.
inline QString WhyNoOrdinaryUser()
{
    if (::geteuid() != 0)
        return {};
    if (SetprivProgram().isEmpty())
        return QStringLiteral("setpriv is missing (Debian package util-linux)");
    return {};
}

// Runs the current test in a child as the ordinary user; false with `output` on failure.
// `skipped` tells that the child skipped the test.
inline bool RunCurrentTestAsOrdinaryUser(QString& output, bool& skipped)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2")
            .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    OrdinaryUserHome home;
    if (!home.IsValid()) {
        output = QStringLiteral("no folder for the ordinary user");
        return false;
    }
    QProcess child;
    child.setProcessEnvironment(OrdinaryUserEnvironment(home.Path()));
    child.setWorkingDirectory(home.Path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    child.start(SetprivProgram(), AsOrdinaryUser(self, {filter}));
    const bool finished = child.waitForFinished(100000);
    output = QString::fromUtf8(child.readAll());
    skipped = output.contains(QStringLiteral("[  SKIPPED ] 1 test"));
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace tests

#define RUN_AS_ORDINARY_USER()                                                                     \
    do {                                                                                           \
        if (::geteuid() == 0) {                                                                    \
            const QString why = ::tests::WhyNoOrdinaryUser();                                      \
            if (!why.isEmpty())                                                                    \
                GTEST_SKIP() << "needs an ordinary user: " << why.toStdString();                   \
            QString output;                                                                        \
            bool skipped = false;                                                                  \
            const bool passed = ::tests::RunCurrentTestAsOrdinaryUser(output, skipped);            \
            if (passed && skipped)                                                                 \
                GTEST_SKIP() << output.toStdString();                                              \
            ASSERT_TRUE(passed) << "as uid " << ::tests::kOrdinaryUid << ":\n"                     \
                                << output.toStdString();                                           \
            return;                                                                                \
        }                                                                                          \
    } while (false)
