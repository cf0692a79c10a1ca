#include "base/StaleTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StaleTemporaryFiles, RemovesOnlyTheProgramsOwnLeftoversOnceTheyAreOld)
{
    QTemporaryDir run;
    ASSERT_TRUE(run.isValid());
    ASSERT_TRUE(QDir(run.path()).mkpath(u"data"_s));
    ASSERT_TRUE(QDir(run.path()).mkpath(u"Skin"_s));
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"data/txl.dat.blank-aB3xYz", true},
        {"data/txl.dat.blank-abcdef-journal", true},
        {"data/txl.dat.Q1w2E3.tmp", true},
        {"data/txl.dat.Q1w2E3.tmp-wal", true},
        {"data/txl.dat.Q1w2E3.tmp-shm", true},
        {"config.ini.k9K9k9", true},
        {"config.ini.backup", false},
        {"config.ini.abcdeF", true}, // its one capital as far as the look-ahead reaches
        {"config.ini.7bcdef", true},
        {"data/txl.dat.aB3xYz", false},
        {"bj1.hzv.a1b2c3", true},
        {"Skin/orange.hskn.Zz0Zz0", true},
        {"data/txl.dat", false},
        {"data/txl.dat-journal", false}, // the live database's own journal
        {"data/txl.dat.backup", false},  // not a name the program makes
        {"data/txl.dat.abc", false},
        {"data/mine.dat.aB3xYz", false},
        {"config.ini", false},
        {".config.ini.lock", false},
        {"notes.txt.aB3xYz", false},
        {"Skin/blue.hskn", false},
        {"Skin/green.hskn.aB3xYz", false},
        {"bj.hzv", false},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& c : cases) {
        QFile file(run.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        file.write("x");
        file.flush();
        ASSERT_TRUE(file.setFileTime(now.addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // A write going on right now, by a copy in another session, and one that began half a
    // minute ago: both are inside the minute of grace.
    QFile fresh(run.filePath(u"data/txl.dat.blank-Fresh1"_s));
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.close();
    QFile young(run.filePath(u"data/txl.dat.Young1.tmp"_s));
    ASSERT_TRUE(young.open(QIODevice::WriteOnly));
    ASSERT_TRUE(young.setFileTime(now.addSecs(-30), QFileDevice::FileModificationTime));
    young.close();

    EXPECT_EQ(RemoveStaleTemporaryFiles(run.path(), now), 10);
    for (const auto& c : cases)
        EXPECT_NE(QFile::exists(run.filePath(QString::fromLatin1(c.name))), c.removed) << c.name;
    EXPECT_TRUE(fresh.exists());
    EXPECT_TRUE(young.exists());
}
