#include "TestDatabase.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include "support/OrdinaryUser.h"

using namespace Qt::StringLiterals;

namespace {

using data::CompactResult;

// Faults of the file system planted at one step of a compaction: SQLite's default file system
// wrapped so that a chosen open of the database fails, or a chosen open of the compacted copy
// finds another file in its place.
class PlantedFileSystem final {
public:
    // failOriginalOpen / swapCopyOpen: which opening (1 = the first) of the database or of
    // its compacted copy, as a main database; 0 for none.
    PlantedFileSystem(const QString& original, int failOriginalOpen, int swapCopyOpen = 0,
                      const QString& standIn = QString())
        : original_(QFile::encodeName(original)),
          standIn_(QFile::encodeName(standIn) + QByteArray(4, '\0')),
          failOriginalOpen_(failOriginalOpen), swapCopyOpen_(swapCopyOpen)
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "planted";
        vfs_.pNext = nullptr;
        vfs_.xOpen = &PlantedFileSystem::Open;
        active_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~PlantedFileSystem()
    {
        sqlite3_vfs_unregister(&vfs_);
        active_ = nullptr;
    }
    PlantedFileSystem(const PlantedFileSystem&) = delete;
    PlantedFileSystem& operator=(const PlantedFileSystem&) = delete;

private:
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        PlantedFileSystem& self = *active_;
        if (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
            const QByteArray path(name);
            if (path == self.original_ && ++self.originalOpens_ == self.failOriginalOpen_)
                return SQLITE_CANTOPEN;
            if (path.startsWith(QByteArray(self.original_ + '.')) && path.endsWith(".tmp") &&
                ++self.copyOpens_ == self.swapCopyOpen_)
                return self.real_->xOpen(self.real_, self.standIn_.constData(), file, flags,
                                         outFlags);
        }
        return self.real_->xOpen(self.real_, name, file, flags, outFlags);
    }

    static inline PlantedFileSystem* active_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    QByteArray original_, standIn_;
    int failOriginalOpen_, swapCopyOpen_;
    int originalOpens_ = 0, copyOpens_ = 0;
};

class CompactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"txl.dat"_s);
        QStringList statements = {
            u"create table txlsj (编号 integer primary key autoincrement, "
            u"xm varchar(20) collate zh, bz text)"_s,
            u"create index ixm on txlsj (xm)"_s,
            u"pragma user_version = 7"_s,
            u"begin"_s,
        };
        for (int i = 0; i < 2000; ++i)
            statements << u"insert into txlsj (xm, bz) values ('联系人%1', '%2')"_s.arg(i).arg(
                QString(200, u'x'));
        statements << u"commit"_s << u"delete from txlsj where 编号 > 100"_s;
        ASSERT_TRUE(testdb::Create(path, password, statements));
        before = testdb::FileBytes(path);
        entries = testdb::FolderEntries(dir.path());
    }

    int Rows()
    {
        AdoConnection connection;
        if (!connection.OpenAccess(path, password))
            return -1;
        AdoRecordset rs;
        rs.Attach(connection);
        return rs.CountRows(u"txlsj"_s);
    }

    QTemporaryDir dir;
    QString path;
    const QString password = u"岚舟"_s;
    QByteArray before;
    QStringList entries;
    AdoConnection connection;
};

TEST_F(CompactionTest, KeepsEveryRowTheKeyAndTheCountersAndShrinksTheFile)
{
    ASSERT_EQ(connection.CompactDatabase(path, password), CompactResult::Ok)
        << connection.LastErrorText().toStdString();
    EXPECT_LT(QFileInfo(path).size(), before.size());
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries); // no temporary file left
    EXPECT_EQ(Rows(), 100);

    EXPECT_FALSE(connection.OpenAccess(path, QString())); // still enciphered
    ASSERT_TRUE(connection.OpenAccess(path, password));
    // The autoincrement counter and the schema's extras came along.
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('新')"_s));
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    ASSERT_TRUE(rs.OpenSql(u"select max(编号) from txlsj"_s));
    EXPECT_EQ(rs.GetInteger(0), 2001);
    ASSERT_TRUE(rs.OpenSql(u"pragma user_version"_s));
    EXPECT_EQ(rs.GetInteger(0), 7);
    ASSERT_TRUE(rs.OpenSql(u"select count(*) from sqlite_master where name = 'ixm'"_s));
    EXPECT_EQ(rs.GetInteger(0), 1);
}

TEST_F(CompactionTest, AnUnenciphereddatabaseStaysUnenciphered)
{
    const QString plain = dir.filePath(u"plain.dat"_s);
    ASSERT_TRUE(
        testdb::Create(plain, QString(), {u"create table t (a)"_s, u"insert into t values (1)"_s}));
    EXPECT_EQ(connection.CompactDatabase(plain), CompactResult::Ok);
    EXPECT_EQ(connection.CompactDatabase(plain, QString()), CompactResult::Ok);
    EXPECT_TRUE(testdb::FileBytes(plain).startsWith("SQLite format 3"));
}

TEST_F(CompactionTest, FailuresLeaveTheFolderAsItWas)
{
    const QString missing = dir.filePath(u"missing.dat"_s);
    EXPECT_EQ(connection.CompactDatabase(missing, password), CompactResult::Failed);
    EXPECT_FALSE(QFile::exists(missing));
    // An empty file holds nothing to compact: it is treated as a missing one, not turned
    // into an enciphered empty database.
    const QString empty = dir.filePath(u"empty.dat"_s);
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    entries = testdb::FolderEntries(dir.path());
    for (const std::optional<QString>& key :
         {std::optional<QString>(password), std::optional<QString>(), std::optional(QString())}) {
        EXPECT_EQ(connection.CompactDatabase(empty, key), CompactResult::Failed);
        EXPECT_EQ(QFileInfo(empty).size(), 0);
    }
    EXPECT_EQ(connection.CompactDatabase(path, u"wrong"_s), CompactResult::Failed);
    EXPECT_FALSE(connection.LastErrorText().isEmpty());
    EXPECT_EQ(connection.CompactDatabase(path),
              CompactResult::Failed); // no password for an enciphered file
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
}

TEST_F(CompactionTest, AFolderWithoutRoomForTheCopyIsASetUpFailure)
{
    RUN_AS_ORDINARY_USER();
    // The compacted copy is written beside the original: a read-only folder has no room.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0555), 0);
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::CannotSetUp);
    EXPECT_FALSE(connection.LastErrorText().isEmpty());
    ::chmod(QFile::encodeName(dir.path()), 0755);
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
    EXPECT_EQ(Rows(), 100);
}

TEST_F(CompactionTest, RefusedWhileAnotherConnectionHoldsALock)
{
    // A writer lets the compaction open the file but not take its write lock; an exclusive
    // lock refuses it already at the open.
    for (const char* lock :
         {"begin immediate; insert into txlsj (xm) values ('w')", "begin exclusive"}) {
        SCOPED_TRACE(lock);
        sqlite3* other = testdb::OpenRaw(path, password);
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::NotReplaced);
        EXPECT_EQ(testdb::FileBytes(path), before);
        EXPECT_EQ(testdb::FolderEntries(dir.path()).filter(u".tmp"_s), QStringList());
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }

    // A connection of this program still open on the file would be left on the old copy.
    AdoConnection open;
    ASSERT_TRUE(open.OpenAccess(path, password));
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::NotReplaced);
    open.Close();
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::Ok);
}

TEST_F(CompactionTest, RefusedWhileAConnectionOnAnotherThreadHoldsTheFile)
{
    // A sync pass opens its own connection on its own thread, and nothing else ties it to
    // the window thread (hence the relaxed flags): the count of open files is shared by both.
    std::atomic<bool> opened = false;
    std::atomic<bool> done = false;
    std::thread pass([&] {
        AdoConnection own;
        const bool open = own.OpenAccess(path, password);
        opened.store(true, std::memory_order_relaxed);
        while (open && !done.load(std::memory_order_relaxed))
            std::this_thread::yield();
    });
    while (!opened.load(std::memory_order_relaxed))
        std::this_thread::yield();
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::NotReplaced);
    done.store(true, std::memory_order_relaxed);
    pass.join();
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::Ok);
}

TEST_F(CompactionTest, RefusedWhileAnotherProcessHoldsTheFileOpen)
{
    // An idle connection of another copy is just an open descriptor without a lock: SQLite
    // cannot see it, and that copy would go on writing into the replaced file.
    QProcess holder;
    holder.start(u"sh"_s, {u"-c"_s, u"exec 3<\"$0\"; echo held; exec sleep 30"_s, path});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::NotReplaced);
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
    holder.kill();
    holder.waitForFinished(5000);
    EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::Ok);
}

TEST_F(CompactionTest, AnExportThatCannotOpenTheFileIsASetUpFailure)
{
    // The first open proves the key and holds the lock; the second one exports.
    {
        const PlantedFileSystem planted(path, 2);
        EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::CannotSetUp);
        EXPECT_FALSE(connection.LastErrorText().isEmpty());
    }
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
    EXPECT_EQ(Rows(), 100);
}

TEST_F(CompactionTest, ACopyWithAnotherSchemaDoesNotReplaceTheDatabase)
{
    // The copy is opened twice: by the export, then by the check, which here finds a file
    // with the same key but a schema of its own.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString standIn = elsewhere.filePath(u"other.dat"_s);
    ASSERT_TRUE(testdb::Create(standIn, password, {u"create table t (a)"_s}));
    {
        const PlantedFileSystem planted(path, 0, 2, standIn);
        EXPECT_EQ(connection.CompactDatabase(path, password), CompactResult::Failed);
        EXPECT_TRUE(connection.LastErrorText().contains(u"does not match"_s))
            << connection.LastErrorText().toStdString();
    }
    EXPECT_EQ(testdb::FileBytes(path), before);
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
    EXPECT_EQ(Rows(), 100);
}

TEST_F(CompactionTest, ThroughALinkTheFileItNamesIsCompacted)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath(u"txl.dat"_s);
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_EQ(connection.CompactDatabase(link, password), CompactResult::Ok)
        << connection.LastErrorText().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
    EXPECT_LT(QFileInfo(path).size(), before.size());
    EXPECT_EQ(testdb::FolderEntries(elsewhere.path()), QStringList{u"txl.dat"_s});
    EXPECT_EQ(testdb::FolderEntries(dir.path()), entries);
    EXPECT_EQ(Rows(), 100);
}

} // namespace
