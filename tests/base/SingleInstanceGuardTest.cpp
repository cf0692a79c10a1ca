#include "base/SingleInstanceGuard.h"
#include "base/IniFile.h"
#include "base/ProgramState.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each test its own guard name, so runs in parallel never meet.
QString UniqueName()
{
    return QStringLiteral("岚舟通讯录测试-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(SingleInstanceGuard, SecondGuardOfTheSameNameFindsTheFirst)
{
    const QString name = UniqueName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    EXPECT_TRUE(first.IsListening());

    SingleInstanceGuard second;
    EXPECT_FALSE(second.TryBecomeFirst(name));
    EXPECT_FALSE(second.IsListening());

    SingleInstanceGuard other;
    EXPECT_TRUE(other.TryBecomeFirst(UniqueName()));
}

TEST(SingleInstanceGuard, ShowRequestReachesTheFirstCopy)
{
    const QString name = UniqueName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    ASSERT_TRUE(SingleInstanceGuard::RequestShow(name, 4242));
    EXPECT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_FALSE(SingleInstanceGuard::RequestShow(UniqueName(), 0, 500));
}

TEST(SingleInstanceGuard, NameIsFreeAgainOnceTheFirstCopyEnds)
{
    const QString name = UniqueName();
    {
        SingleInstanceGuard first;
        ASSERT_TRUE(first.TryBecomeFirst(name));
    }
    SingleInstanceGuard next;
    EXPECT_TRUE(next.TryBecomeFirst(name));
}

TEST(SingleInstanceGuard, ASecondProcessShowsTheFirstAndEndsWithZero)
{
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    IniFile(runDir.filePath(QStringLiteral("config.ini")))
        .Write(QStringLiteral("cx"), QStringLiteral("hwnd"), QStringLiteral("12345"));

    const QString name = UniqueName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    QProcess child;
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), {name, runDir.path()});
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.readAllStandardOutput().isEmpty());

    EXPECT_TRUE(shown.count() == 1 || shown.wait(5000));
    EXPECT_EQ(IniFile(runDir.filePath(QStringLiteral("config.ini")))
                  .Read(QStringLiteral("cx"), QStringLiteral("yyx")),
              QStringLiteral("1"));
}

TEST(SingleInstanceGuard, AProcessWithoutARunningCopyGoesOn)
{
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    QProcess child;
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), {UniqueName(), runDir.path()});
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_FALSE(QFile::exists(runDir.filePath(QStringLiteral("config.ini"))));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
