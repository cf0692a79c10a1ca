// The tests' own surroundings: every test process must run with its home, settings folder and
// temporary folder inside the build tree and on the offscreen platform, or a test could write
// into the developer's real home or leave files in /tmp.
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

TEST(TestEnvironment, PointsEveryFolderIntoTheBuildTreeAndUsesOffscreen)
{
    const QString home = QDir::cleanPath(QStringLiteral(HZVTXL_TEST_HOME));
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_RUNTIME_DIR", home + QStringLiteral("/runtime")},
        {"TMPDIR", home},
        {"QT_QPA_PLATFORM", QStringLiteral("offscreen")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QDir::cleanPath(qEnvironmentVariable(c.name)).toStdString(),
                  c.expected.toStdString())
            << c.name;
    EXPECT_TRUE(QDir::tempPath().startsWith(home)) << QDir::tempPath().toStdString();
    // Private, as Qt and the single-instance guard require of it.
    EXPECT_EQ(QFile::permissions(home + QStringLiteral("/runtime")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser);
}
