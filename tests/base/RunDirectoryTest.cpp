/*
 * Checks which folder the program runs from: its own when that already holds a copy's files,
 * otherwise hzvtxl below the user's data home. Every test builds a small tree in a fresh temporary
 * folder, with HOME and XDG_DATA_HOME pointing into it, and compares the path it gets back with
 * that tree. Choosing also creates folders on disk, so the tests look at what exists afterwards as
 * well as at the returned path.
 */
#include "base/RunDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/OrdinaryUser.h"
#include "support/ScopedEnv.h"

namespace {

using namespace Qt::StringLiterals;

class RunDirectoryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. With no temporary folder its path is
    // empty, and Path("share") would mean /share at the root of the file system, which the tests
    // delete.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString Path(const QString& relative) const { return temp.path() + u'/' + relative; }

    // Must stay above the two variables: members are built in the order they are declared, and
    // both initialisers call Path(), which reads temp.
    QTemporaryDir temp;
    const tests::ScopedEnv home{"HOME", Path(u"home"_s).toUtf8()};
    const tests::ScopedEnv dataHome{"XDG_DATA_HOME", Path(u"share"_s).toUtf8()};
};

TEST_F(RunDirectoryTest, PortableCopyKeepsItsFolderOtherwiseThePerUserFolder)
{
    struct Case {
        const char* label;
        QStringList made;  // folders made before the start, under the temp folder
        QStringList files; // empty files made after them
        QString program;   // the program's folder as the system reports it
        bool own;          // the program's folder is the run folder
    };
    // One mark of a copy is enough: a folder Skin, a file data/txl.dat or a file config.ini. The
    // kind counts as well as the name, which the two rows under odd show.
    const Case cases[] = {
        {"portable copy", {u"copy/Skin"_s, u"copy/data"_s}, {}, u"copy"_s, true},
        {"portable copy, trailing slash", {u"copy/Skin"_s}, {}, u"copy/"_s, true},
        {"copy of a book without its skins",
         {u"copy/data"_s},
         {u"copy/data/txl.dat"_s},
         u"copy"_s,
         true},
        {"copy with only its settings", {u"copy"_s}, {u"copy/config.ini"_s}, u"copy"_s, true},
        {"installed beside other programs", {u"bin"_s}, {}, u"bin"_s, false},
        {"a file named Skin is no skin folder", {u"odd"_s}, {u"odd/Skin"_s}, u"odd"_s, false},
        {"a folder named txl.dat is no book", {u"odd/data/txl.dat"_s}, {}, u"odd"_s, false},
        {"folder gone", {}, {}, u"gone"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one temporary folder, so what an earlier row left would decide this one.
        // Removing a folder that does not exist succeeds too, which lets the first row pass.
        ASSERT_TRUE(QDir(Path(u"share"_s)).removeRecursively());
        ASSERT_TRUE(QDir(Path(u"copy"_s)).removeRecursively());
        ASSERT_TRUE(QDir(Path(u"odd"_s)).removeRecursively());
        for (const QString& folder : c.made)
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        for (const QString& file : c.files)
            ASSERT_TRUE(QFile(Path(file)).open(QIODevice::WriteOnly));

        const QString chosen = ChooseRunDirectory(Path(c.program));
        if (c.own) {
            // The row that passes "copy/" expects "copy" as well, so the trailing slash has to be
            // gone from the result.
            EXPECT_EQ(chosen, Path(u"copy"_s));
            // Choosing the program's own folder must not leave an unused per-user folder behind.
            EXPECT_FALSE(QFileInfo::exists(Path(u"share/hzvtxl"_s)));
        } else {
            EXPECT_EQ(chosen, Path(u"share/hzvtxl"_s));
            // An address book is private to its owner.
            EXPECT_EQ(QFileInfo(chosen).permissions() &
                          (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                      QFileDevice::Permissions());
        }
        // The skins are written into Skin/ and a blank book into data/: a copy chosen for
        // its book or settings gets back the folders it lost, an unpacked one without data/
        // gets it.
        EXPECT_TRUE(QFileInfo(chosen + u"/Skin"_s).isDir());
        EXPECT_TRUE(QFileInfo(chosen + u"/data"_s).isDir());
        for (const QString& file : c.files)
            EXPECT_TRUE(QFileInfo(Path(file)).isFile()); // nothing of the copy is replaced
    }
}

TEST_F(RunDirectoryTest, AReadOnlyFolderHoldingABookIsStillTheRunFolder)
{
    // Permission bits do not hold back root, for whom the folder would stay writable and the
    // skins-only row would prove nothing.
    RUN_AS_ORDINARY_USER();
    struct Case {
        const char* label;
        QString file; // what the read-only copy holds
        bool own;
    };
    const Case cases[] = {
        {"a book", u"copy/data/txl.dat"_s, true},
        {"settings", u"copy/config.ini"_s, true},
        {"skins only", u"copy/Skin/orange.hskn"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous row left the folder without its write bit, and its entries could not be
        // deleted. In the first row there is no folder yet, so the result is not checked.
        QFile::setPermissions(Path(u"copy"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir(Path(u"copy"_s)).removeRecursively());
        ASSERT_TRUE(QDir(Path(u"share"_s)).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(c.file)).path()));
        ASSERT_TRUE(QFile(Path(c.file)).open(QIODevice::WriteOnly));
        // Comes last, since nothing could be created in the folder afterwards. Skins alone no
        // longer hold the program here, while a book or settings do.
        ASSERT_TRUE(
            QFile::setPermissions(Path(u"copy"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const QString chosen = ChooseRunDirectory(Path(u"copy"_s));
        EXPECT_EQ(chosen, c.own ? Path(u"copy"_s) : Path(u"share/hzvtxl"_s));
        EXPECT_EQ(QFileInfo::exists(Path(u"share/hzvtxl"_s)), !c.own);
    }
    // Gives the write bit back so that the temporary folder can be deleted with its contents.
    QFile::setPermissions(Path(u"copy"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(RunDirectoryTest, DataHomeFollowsTheVariableWhenAbsolute)
{
    struct Case {
        QByteArray dataHome;
        QString expected;
    };
    const Case cases[] = {
        {Path(u"share"_s).toUtf8(), Path(u"share/hzvtxl"_s)},
        {Path(u"share/"_s).toUtf8(), Path(u"share/hzvtxl"_s)},
        {QByteArray(), Path(u"home/.local/share/hzvtxl"_s)},
        {"relative/share", Path(u"home/.local/share/hzvtxl"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome.toStdString());
        // An empty value in the table stands for a variable that is not set.
        if (c.dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", c.dataHome);
        // The four calls run in one process and expect different answers, so the variable has to
        // be read anew at each call.
        EXPECT_EQ(UserRunDirectory(), c.expected);
    }
}

TEST_F(RunDirectoryTest, KeepsTheProgramFolderWhenNoPerUserFolderCanBeMade)
{
    // A file where the data home should be: nothing can be created below it.
    ASSERT_TRUE(QFile(Path(u"share"_s)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(Path(u"bin"_s)));
    // The same kind of folder is passed over in the first table; here it is the last resort.
    EXPECT_EQ(ChooseRunDirectory(Path(u"bin"_s)), Path(u"bin"_s));
}

} // namespace
