// Where the real program keeps its files, whatever folder it is started from and by
// whatever name.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "RealProgram.h"
#include "base/OpenElsewhere.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "store/DatabaseKey.h"
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

bool FirstStartDone(const QString& runFolder)
{
    QFile settings(runFolder + u"/config.ini"_s);
    // cxck is written after the database was created and opened.
    return QFileInfo::exists(runFolder + u"/data/txl.dat"_s) &&
           settings.open(QIODevice::ReadOnly) && settings.readAll().contains("cxck");
}

enum class Layout {
    Portable,         // the copy comes with its Skin and data folders
    Bare,             // the program file alone
    ReadOnlyPortable, // Skin and data beside it, but the folder cannot be written
};

// Copies the program into a folder laid out as asked, starts it by its bare name through
// PATH from another folder through a link, and checks where its first start put the files.
void CheckFirstStart(Layout layout)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString copy = temp.filePath(u"copy"_s);
    const QString links = temp.filePath(u"links"_s);
    const QString elsewhere = temp.filePath(u"elsewhere"_s);
    const QString home = temp.filePath(u"home"_s);
    const QString perUser = home + u"/.local/share/hzvtxl"_s;
    ASSERT_TRUE(CopyProgramInto(copy));
    if (layout != Layout::Bare) {
        ASSERT_TRUE(QDir(copy).mkpath(u"Skin"_s) && QDir(copy).mkpath(u"data"_s));
    }
    if (layout == Layout::ReadOnlyPortable) {
        ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    ASSERT_TRUE(QDir().mkpath(links) && QDir().mkpath(elsewhere) && QDir().mkpath(home));
    ASSERT_TRUE(QFile::link(copy + u"/hzvtxl"_s, links + u"/hzvtxl"_s));

    QProcess program;
    QProcessEnvironment environment = IsolatedEnvironment(home);
    environment.insert(u"PATH"_s, links + u":/usr/bin:/bin"_s);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(elsewhere);
    program.start(u"/bin/sh"_s, {u"-c"_s, u"exec hzvtxl"_s});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString runFolder = layout == Layout::Portable ? copy : perUser;
    const bool started = WaitFor([&] { return FirstStartDone(runFolder); }, 20000);
    Stop(program);
    ASSERT_TRUE(started) << program.readAllStandardError().toStdString();

    EXPECT_TRUE(QFileInfo::exists(runFolder + u"/Skin/orange.hskn"_s));
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(QDir(links).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{u"hzvtxl"_s});
    if (layout == Layout::Portable) {
        EXPECT_FALSE(QFileInfo::exists(perUser));
    } else {
        // The program's folder is as it was installed.
        EXPECT_TRUE(QDir(copy + u"/Skin"_s).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copy + u"/config.ini"_s));
        EXPECT_FALSE(QFileInfo::exists(copy + u"/data/txl.dat"_s));
    }
    // The product key names the folder the files went to.
    const QSettings key(home + u"/.config/vozuvov/hzvtxl.conf"_s, QSettings::IniFormat);
    EXPECT_EQ(key.value(u"Path"_s).toString(), runFolder + u'/');
    QFile::setPermissions(copy,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ProgramFolder, APortableCopyKeepsItsFilesBesideTheProgramFile)
{
    CheckFirstStart(Layout::Portable);
}

TEST(ProgramFolder, ACopyWithoutARunFolderUsesThePerUserFolder)
{
    CheckFirstStart(Layout::Bare);
}

TEST(ProgramFolder, AnInstalledCopyThatCannotWriteItsFolderUsesThePerUserFolder)
{
    RUN_AS_ORDINARY_USER();
    CheckFirstStart(Layout::ReadOnlyPortable);
}

// The names in the book at `file`; empty when it cannot be read.
QStringList NamesIn(const QString& file)
{
    AdoConnection connection;
    AdoRecordset names;
    if (!connection.OpenAccess(file, DefaultDatabasePassword()) || !names.Attach(connection) ||
        !names.OpenSql(u"select xm from txlsj order by xm"_s))
        return {};
    QStringList found;
    for (names.MoveFirst(); !names.IsEof(); names.MoveNext())
        found << names.GetText(u"xm"_s);
    return found;
}

// Starts the copy in `folder` by its path, with the desktop folders in `home`.
void StartCopy(QProcess& program, const QString& folder, const QString& home)
{
    program.setProcessEnvironment(IsolatedEnvironment(home));
    program.setWorkingDirectory(home);
    program.start(folder + u"/hzvtxl"_s, {u"aa"_s});
}

// A run folder that holds a book, copied without its skins (and, with `readOnly`, on a
// folder this user cannot write), then started: the program must work on that book, never
// make a blank one elsewhere.
void CheckCopyOfABook(bool readOnly)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString copy = temp.filePath(u"copy"_s);
    const QString home = temp.filePath(u"home"_s);
    const QString perUser = home + u"/.local/share/hzvtxl"_s;
    const QString book = copy + u"/data/txl.dat"_s;
    ASSERT_TRUE(CopyProgramInto(copy));
    ASSERT_TRUE(QDir(copy).mkpath(u"Skin"_s) && QDir(copy).mkpath(u"data"_s));
    ASSERT_TRUE(QDir().mkpath(home));
    {
        QProcess first;
        StartCopy(first, copy, home);
        ASSERT_TRUE(first.waitForStarted(10000));
        const bool started = WaitFor([&] { return FirstStartDone(copy); }, 20000);
        Stop(first);
        ASSERT_TRUE(started) << first.readAllStandardError().toStdString();
    }
    {
        AdoConnection connection;
        ASSERT_TRUE(connection.OpenAccess(book, DefaultDatabasePassword()));
        ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values (?)"_s, {u"张三"_s}));
    }
    // What the copy lost: its skins, and the record of the version that wrote them.
    ASSERT_TRUE(QDir(copy + u"/Skin"_s).removeRecursively());
    ASSERT_TRUE(QFile::remove(home + u"/.config/vozuvov/hzvtxl.conf"_s));
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    if (readOnly) {
        ASSERT_TRUE(QFile::setPermissions(book, QFileDevice::ReadOwner));
        ASSERT_TRUE(QFile::setPermissions(copy + u"/data"_s, readable));
        ASSERT_TRUE(QFile::setPermissions(copy, readable));
    }
    const QByteArray before = tests::FileBytes(book);

    QProcess program;
    StartCopy(program, copy, home);
    ASSERT_TRUE(program.waitForStarted(10000));
    // The program has opened the copy's own book (and, when writable, rebuilt its skins).
    const bool opened = WaitFor(
        [&] {
            return FileOpenInOtherProcess(book) &&
                   (readOnly || QFileInfo::exists(copy + u"/Skin/orange.hskn"_s));
        },
        20000);
    Stop(program);
    QFile::setPermissions(copy, writable);
    QFile::setPermissions(copy + u"/data"_s, writable);
    ASSERT_TRUE(opened) << program.readAllStandardError().toStdString();

    EXPECT_FALSE(QFileInfo::exists(perUser));
    EXPECT_EQ(NamesIn(book), QStringList{u"张三"_s});
    if (readOnly) {
        EXPECT_EQ(tests::FileBytes(book), before);
        EXPECT_FALSE(QFileInfo::exists(copy + u"/Skin"_s));
    } else {
        EXPECT_TRUE(QFileInfo::exists(copy + u"/Skin/blue.hskn"_s));
    }
    const QSettings key(home + u"/.config/vozuvov/hzvtxl.conf"_s, QSettings::IniFormat);
    EXPECT_EQ(key.value(u"Path"_s).toString(), copy + u'/');
}

TEST(ProgramFolder, ACopyOfABookWithoutItsSkinsOpensThatBookAndGetsItsSkinsBack)
{
    CheckCopyOfABook(false);
}

TEST(ProgramFolder, AReadOnlyCopyOfABookOpensThatBook)
{
    RUN_AS_ORDINARY_USER();
    CheckCopyOfABook(true);
}

} // namespace
} // namespace shelltest
