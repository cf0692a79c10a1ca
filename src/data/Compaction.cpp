#include "data/Compaction.h"

#include "base/OpenElsewhere.h"
#include "data/DbHandle.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace data {
namespace {

// Removes the temporary database and its journal unless the compaction succeeded.
class TempFileGuard final {
public:
    explicit TempFileGuard(QString path) : path_(std::move(path)) {}
    ~TempFileGuard()
    {
        if (keep_)
            return;
        QFile::remove(path_);
        QFile::remove(path_ + u"-journal"_s);
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void Keep() { keep_ = true; }

private:
    QString path_;
    bool keep_ = false;
};

bool Exec(sqlite3* db, const char* sql, QString& error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = ErrorText(db);
    return false;
}

int SchemaEntryCount(sqlite3* db)
{
    Statement statement;
    if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, statement.Out(),
                           nullptr) != SQLITE_OK ||
        sqlite3_step(statement.Get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int(statement.Get(), 0);
}

int PragmaValue(sqlite3* db, const char* name)
{
    Statement statement;
    const QByteArray sql = "pragma main." + QByteArray(name);
    if (sqlite3_prepare_v2(db, sql.constData(), -1, statement.Out(), nullptr) != SQLITE_OK ||
        sqlite3_step(statement.Get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int(statement.Get(), 0);
}

// Makes the rename itself durable.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsBusy(int code)
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

} // namespace

CompactResult CompactDatabaseFile(const QString& givenPath, const QByteArray& key, QString& error)
{
    // Through a link the file itself is compacted and replaced, not the link: renaming the
    // copy over the link would leave the old data in the file it pointed to.
    const QString path = QFileInfo(givenPath).canonicalFilePath();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        error = u"The database file does not exist: %1"_s.arg(givenPath);
        return CompactResult::Failed;
    }
    // SQLite would take an empty file for a new database and the copy would come back as an
    // enciphered empty one: there is nothing to compact, as for a missing file.
    if (info.size() == 0) {
        error = u"The database file is empty: %1"_s.arg(givenPath);
        return CompactResult::Failed;
    }
    if (DbHandle::IsFileOpenInProcess(path)) {
        error = u"The database file is open on another connection"_s;
        return CompactResult::NotReplaced;
    }
    // Another copy of the program (or any other program) that has the file open would go on
    // working on the replaced file and lose what it writes; an idle connection holds no
    // lock that SQLite could see.
    if (FileOpenInOtherProcess(path)) {
        error = u"The database file is open in another program"_s;
        return CompactResult::NotReplaced;
    }

    // The guard connection proves the key and keeps a write lock on the original until it
    // has been replaced; it is refused when another connection is writing.
    DbHandle guard;
    if (!guard.Open(path, key, false, 0)) {
        error = guard.Error();
        return IsBusy(guard.ErrorCode()) ? CompactResult::NotReplaced : CompactResult::Failed;
    }
    if (sqlite3_exec(guard.Db(), "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = ErrorText(guard.Db());
        return IsBusy(sqlite3_errcode(guard.Db())) ? CompactResult::NotReplaced
                                                   : CompactResult::Failed;
    }

    QTemporaryFile reserve(info.absolutePath() + u"/"_s + info.fileName() + u".XXXXXX.tmp"_s);
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        error = u"No temporary file can be created beside the database: %1"_s.arg(
            reserve.errorString());
        sqlite3_exec(guard.Db(), "rollback", nullptr, nullptr, nullptr);
        return CompactResult::CannotSetUp;
    }
    const QString tempPath = reserve.fileName();
    reserve.close();
    TempFileGuard tempGuard(tempPath);

    {
        // The exporting connection reads the original under the guard's lock and writes
        // every table, index, trigger and counter into the empty temporary database.
        DbHandle exporter;
        if (!exporter.Open(path, key, false, 0)) {
            error = exporter.Error();
            return CompactResult::CannotSetUp;
        }
        Statement attach;
        const QByteArray tempName = tempPath.toUtf8();
        if (sqlite3_prepare_v2(exporter.Db(), "attach database ? as compacted key ?", -1,
                               attach.Out(), nullptr) != SQLITE_OK ||
            sqlite3_bind_text(attach.Get(), 1, tempName.constData(),
                              static_cast<int>(tempName.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_bind_blob(attach.Get(), 2, key.constData(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_step(attach.Get()) != SQLITE_DONE) {
            error = ErrorText(exporter.Db());
            return CompactResult::CannotSetUp;
        }
        attach.Reset();
        if (!Exec(exporter.Db(), "select sqlcipher_export('compacted')", error))
            return CompactResult::Failed;
        // The export copies schema and rows but not the header's version numbers.
        for (const char* pragma : {"user_version", "application_id"}) {
            const int value = PragmaValue(exporter.Db(), pragma);
            const QByteArray set =
                "pragma compacted." + QByteArray(pragma) + " = " + QByteArray::number(value);
            if (!Exec(exporter.Db(), set.constData(), error))
                return CompactResult::Failed;
        }
        if (!Exec(exporter.Db(), "detach database compacted", error))
            return CompactResult::Failed;
    }

    {
        // Only a copy that opens with the same key and holds the same schema replaces the
        // original.
        DbHandle check;
        if (!check.Open(tempPath, key, true, 0)) {
            error = check.Error();
            return CompactResult::Failed;
        }
        if (SchemaEntryCount(check.Db()) != SchemaEntryCount(guard.Db())) {
            error = u"The compacted copy does not match the database"_s;
            return CompactResult::Failed;
        }
    }

    QFile::setPermissions(tempPath, QFile::permissions(path));
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) !=
        0) {
        error = u"The database file could not be replaced"_s;
        return CompactResult::NotReplaced;
    }
    tempGuard.Keep();
    SyncFolder(info.absolutePath());
    sqlite3_exec(guard.Db(), "rollback", nullptr, nullptr, nullptr);
    error.clear();
    return CompactResult::Ok;
}

} // namespace data
