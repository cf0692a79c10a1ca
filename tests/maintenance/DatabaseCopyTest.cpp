/*
 * Tests backing up, checking for restore and replacing an encrypted contact database, working on
 * real files in a temporary folder. The fixture creates a database and keeps its bytes, and the
 * tests compare copies with those bytes or with the file itself. Covered are the permissions of a
 * backup, a backup attempted during another connection's write, the conditions a file must meet to
 * be restored, and a replacement through a symbolic link.
 */
#include "maintenance/DatabaseCopy.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestDatabase.h"
#include "base/Gbk.h"

using namespace Qt::StringLiterals;

namespace {

class DatabaseCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"txl.dat"_s);
        QStringList statements = {u"create table txlsj (编号 integer primary key, xm text)"_s,
                                  u"create table mmsj (mm text)"_s,
                                  u"insert into mmsj values ('digest')"_s, u"begin"_s};
        // The rows make the file large enough for the cuts used in the restore test, and the
        // surrounding transaction saves a separate commit for each of them.
        for (int i = 0; i < 500; ++i)
            statements << u"insert into txlsj (xm) values ('联系人%1')"_s.arg(i);
        statements << u"commit"_s;
        ASSERT_TRUE(testdb::Create(path, password, statements));
        original = testdb::FileBytes(path);
        // Above 8192 bytes, both half the file and its first 4096 bytes are true cuts of it.
        ASSERT_GT(original.size(), 8 * 1024);
    }

    // A failed ASSERT leaves only this helper, not the calling test. The file is closed on return,
    // so the bytes are on hand for whatever reads it next.
    void Write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    QString path;
    const QString password = u"岚舟"_s;
    // The same text as the password, in the GBK bytes that the functions under test take; the two
    // must stay equal or no file made here could be opened.
    const QByteArray key = gbk::Encode(u"岚舟"_s);
    QByteArray original;
    QString error;
};

TEST_F(DatabaseCopyTest, BackupIsTheFileByteForByteAndReplacesAnOldOne)
{
    const QString backup = dir.filePath(u"old.txl"_s);
    Write(backup, "an older backup");
    ASSERT_TRUE(BackUpDatabase(path, key, backup, error)) << error.toStdString();
    EXPECT_EQ(testdb::FileBytes(backup), original);
    // No temporary file is left beside either.
    EXPECT_EQ(testdb::FolderEntries(dir.path()), (QStringList{u"old.txl"_s, u"txl.dat"_s}));
}

// The key is the same in every copy of the program, so a backup that others can read is
// one they can open.
TEST_F(DatabaseCopyTest, BackupIsReadableByItsOwnerAlone)
{
    // Under this mask a new file would normally be readable by everyone, so a pass can't be owed
    // to a strict setting of the machine. The old mask is put back at the end because it applies
    // to the whole process.
    const mode_t saved = ::umask(022);
    const QString fresh = dir.filePath(u"new.txl"_s);
    const QString old = dir.filePath(u"old.txl"_s);
    Write(old, "an older backup");
    // The old backup starts out readable by all, to show that its rights don't carry over to the
    // file that replaces it.
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther));
    for (const QString& backup : {fresh, old}) {
        ASSERT_TRUE(BackUpDatabase(path, key, backup, error)) << error.toStdString();
        // On Unix, Qt reports the rights of the owner and of the current user separately; the test
        // owns the file, so both pairs are set.
        EXPECT_EQ(QFile::permissions(backup),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << backup.toStdString();
    }
    ::umask(saved);
}

TEST_F(DatabaseCopyTest, BackupWaitsOutNoWriterAndCopiesNothingHalfWritten)
{
    // A writer in the middle of a large transaction may already have written pages into
    // the file; a copy now would be torn, so the backup refuses instead.
    sqlite3* writer = testdb::OpenRaw(path, password);
    ASSERT_NE(writer, nullptr);
    // A cache of two pages makes SQLite write changed pages to the file before the commit, and the
    // exclusive lock keeps other connections out meanwhile.
    ASSERT_EQ(
        sqlite3_exec(writer, "pragma cache_size = 2; begin exclusive", nullptr, nullptr, nullptr),
        SQLITE_OK);
    for (int i = 0; i < 2000; ++i)
        sqlite3_exec(writer, "insert into txlsj (xm) values ('正在写入的一行，足够长以占满页面')",
                     nullptr, nullptr, nullptr);
    const QString backup = dir.filePath(u"during.txl"_s);
    EXPECT_FALSE(BackUpDatabase(path, key, backup, error));
    // A refused backup must not leave a file behind under the chosen name.
    EXPECT_FALSE(QFileInfo::exists(backup));
    // Ending the transaction and closing the connection frees the lock, so the very same call can
    // succeed below.
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    ASSERT_TRUE(BackUpDatabase(path, key, backup, error)) << error.toStdString();
    // Compared with the file as it is now, not with the bytes kept by SetUp, because the writer
    // may have changed it since, even though it rolled back.
    EXPECT_EQ(testdb::FileBytes(backup), testdb::FileBytes(path));
}

TEST_F(DatabaseCopyTest, OnlyAContactDatabaseUnderOurKeyCanBeRestored)
{
    const QString otherKey = dir.filePath(u"other-key.txl"_s);
    ASSERT_TRUE(testdb::Create(otherKey, u"别的密码"_s, {u"create table txlsj (xm text)"_s}));
    const QString noContacts = dir.filePath(u"no-contacts.txl"_s);
    ASSERT_TRUE(testdb::Create(noContacts, password, {u"create table t (a)"_s}));
    const QString plain = dir.filePath(u"plain.txl"_s);
    ASSERT_TRUE(testdb::Create(plain, QString(), {u"create table txlsj (xm text)"_s}));
    // Under our key, but without what a login or the list needs.
    const auto made = [&](const char16_t* name, const QStringList& statements) {
        const QString file = dir.filePath(QString::fromUtf16(name));
        // EXPECT instead of ASSERT, since ASSERT returns without a value and this lambda has to
        // return the file name.
        EXPECT_TRUE(testdb::Create(file, password, statements));
        return file;
    };
    const QString mmsj = u"create table mmsj (mm text)"_s;
    const QString row = u"insert into mmsj values ('digest')"_s;
    // Has both required columns, so only the missing mmsj table can be the reason for refusing it.
    const QString noPasswordTable = made(u"no-mmsj.txl", {u"create table txlsj (编号, XM)"_s});
    const QString noPasswordRow =
        made(u"empty-mmsj.txl", {u"create table txlsj (编号, xm)"_s, mmsj});
    const QString noDigestColumn = made(
        u"mmsj-without-mm.txl", {u"create table txlsj (编号, xm)"_s, u"create table mmsj (yh)"_s,
                                 u"insert into mmsj values ('a')"_s});
    const QString missingColumn =
        made(u"no-xm.txl", {u"create table txlsj (编号, xb)"_s, mmsj, row});
    const QString oneColumn = made(u"x.txl", {u"create table txlsj (x)"_s, mmsj, row});
    // Accepted, because SQLite treats column names as the same regardless of case.
    const QString upperCase = made(u"upper.txl", {u"create table txlsj (编号, XM)"_s, mmsj, row});
    struct Case {
        const char* label;
        QString file;
        QByteArray bytes; // written first when not empty
        bool accepted;
    };
    // Two of the refused cases are cuts of the good backup, so their key is right and only the
    // rest of the file is lacking.
    const Case cases[] = {
        {"our backup", dir.filePath(u"good.txl"_s), original, true},
        {"text file", dir.filePath(u"notes.txl"_s), "通讯录\r\n张三 13800138000\r\n", false},
        {"empty file", dir.filePath(u"empty.txl"_s), QByteArray(), false},
        {"truncated", dir.filePath(u"cut.txl"_s), original.left(original.size() / 2), false},
        {"first page only", dir.filePath(u"page.txl"_s), original.left(4096), false},
        {"another key", otherKey, {}, false},
        {"not enciphered", plain, {}, false},
        {"no contacts table", noContacts, {}, false},
        {"no mmsj", noPasswordTable, {}, false},
        {"mmsj without a row", noPasswordRow, {}, false},
        {"mmsj without mm", noDigestColumn, {}, false},
        {"txlsj without xm", missingColumn, {}, false},
        {"create table txlsj(x)", oneColumn, {}, false},
        {"column names in other case", upperCase, {}, true},
        {"missing", dir.filePath(u"missing.txl"_s), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The empty file has no bytes to write but must exist, so it is picked out by name. The
        // other cases without bytes were created above or, for "missing", must stay absent.
        if (!c.bytes.isEmpty() || c.file.endsWith(u"empty.txl"_s))
            Write(c.file, c.bytes);
        const std::optional<QByteArray> bytes =
            ReadRestoreCandidate(c.file, key, {u"编号"_s, u"xm"_s}, error);
        EXPECT_EQ(bytes.has_value(), c.accepted) << error.toStdString();
        if (bytes) {
            // An accepted candidate comes back as the exact bytes on disk, still encrypted.
            EXPECT_EQ(*bytes, testdb::FileBytes(c.file));
        }
    }
}

TEST_F(DatabaseCopyTest, ReplacementGoesIntoTheFileALinkNames)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath(u"txl.dat"_s);
    ASSERT_TRUE(QFile::link(path, link));
    // The replacement takes any bytes; whether they form a usable database is the business of
    // ReadRestoreCandidate.
    ASSERT_TRUE(ReplaceDatabaseFile(link, "new bytes", error)) << error.toStdString();
    // Renaming a new file onto the link's path would have turned the link into an ordinary file
    // and left the database untouched.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testdb::FileBytes(path), "new bytes");
    // Neither folder may hold a leftover temporary file.
    EXPECT_EQ(testdb::FolderEntries(dir.path()), QStringList{u"txl.dat"_s});
    EXPECT_EQ(testdb::FolderEntries(elsewhere.path()), QStringList{u"txl.dat"_s});
}

} // namespace
