#include "data/DbHandle.h"

#include "data/LikeFunction.h"
#include "data/ZhCollation.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

using namespace Qt::StringLiterals;

namespace data {
namespace {

// Canonical paths of the files open in this process, with their connection counts. A sync
// pass opens and closes its connection on its own thread, so every use holds the lock.
// Never destroyed: program-wide connections close during static destruction.
struct OpenFileCounts final {
    std::mutex lock;
    QHash<QString, int> counts;
};

OpenFileCounts& OpenFiles()
{
    static auto* files = new OpenFileCounts;
    return *files;
}

QString CanonicalPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

DbHandle::~DbHandle()
{
    Close();
}

bool DbHandle::Open(const QString& path, const QByteArray& key, bool readOnly, int busyMilliseconds)
{
    Close();
    error_.clear();
    errorCode_ = SQLITE_OK;
    // SQLite would otherwise open a private temporary or in-memory database for these.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        error_ = u"The database file does not exist: %1"_s.arg(path);
        errorCode_ = SQLITE_CANTOPEN;
        return false;
    }
    sqlite3* db = nullptr;
    // One connection is only ever used from one thread, so it needs no mutex of its own.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyMilliseconds);
        busyMilliseconds_ = busyMilliseconds;
        if (!RegisterZhCollation(db) || !RegisterLikeFunction(db)) {
            error_ = u"The Chinese collation or the LIKE matching could not be set up"_s;
            errorCode_ = SQLITE_ERROR;
            sqlite3_close(db);
            return false;
        }
        // SQLCipher only notices a wrong key when it first reads a page.
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        error_ = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                               : QString::fromUtf8(sqlite3_errstr(rc));
        errorCode_ = rc & 0xff;
        sqlite3_close(db);
        return false;
    }
    // Room for the pages of a large address book, so that walking the name index does not
    // decipher the same pages again and again; pages are only held once read.
    sqlite3_exec(db, "pragma cache_size = -65536", nullptr, nullptr, nullptr);
    db_ = db;
    path_ = CanonicalPath(path);
    OpenFileCounts& files = OpenFiles();
    const std::lock_guard held(files.lock);
    ++files.counts[path_];
    return true;
}

void DbHandle::Close()
{
    if (db_ == nullptr)
        return;
    // Results are read completely at open, so no statement outlives its use; close_v2
    // still copes if one did.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    watched_.clear();
    changes_ = RowChanges();
    transactionLevel_ = 0;
    ++generation_;
    {
        OpenFileCounts& files = OpenFiles();
        const std::lock_guard held(files.lock);
        auto it = files.counts.find(path_);
        if (it != files.counts.end() && --it.value() <= 0)
            files.counts.erase(it);
    }
    path_.clear();
}

void DbHandle::OnRowChange(void* handle, int, const char* database, const char* table,
                           long long rowid)
{
    auto* self = static_cast<DbHandle*>(handle);
    ++self->reportedChanges_;
    if (qstrcmp(database, "main") == 0 && self->watched_ == table)
        self->changes_.rowids.push_back(rowid);
}

void DbHandle::SetBusyTimeout(int milliseconds)
{
    busyMilliseconds_ = milliseconds;
    if (db_ != nullptr)
        sqlite3_busy_timeout(db_, milliseconds);
}

std::int64_t DbHandle::DataVersion() const
{
    // Changes when another connection commits to the file. Asked without waiting for a lock:
    // a file another program holds counts as changed, and the statement that follows waits
    // for it once, instead of this question waiting first.
    sqlite3_busy_timeout(db_, 0);
    sqlite3_stmt* statement = nullptr;
    std::int64_t version = -1;
    if (sqlite3_prepare_v2(db_, "pragma data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_busy_timeout(db_, busyMilliseconds_);
    return version;
}

void DbHandle::WatchRows(const QByteArray& table)
{
    if (db_ == nullptr)
        return;
    watched_ = table;
    changes_ = RowChanges();
    sqlite3_update_hook(db_, &DbHandle::OnRowChange, this);
    reportedChanges_ = 0;
    totalChanges_ = sqlite3_total_changes(db_);
    dataVersion_ = DataVersion();
}

DbHandle::RowChanges DbHandle::TakeRowChanges()
{
    RowChanges taken;
    if (db_ == nullptr || watched_.isEmpty()) {
        taken.unreported = true;
        return taken;
    }
    std::swap(taken, changes_);
    const std::int64_t total = sqlite3_total_changes(db_);
    const std::int64_t version = DataVersion();
    taken.unreported =
        taken.unreported || total - totalChanges_ > reportedChanges_ || version != dataVersion_;
    totalChanges_ = total;
    reportedChanges_ = 0;
    dataVersion_ = version;
    return taken;
}

bool DbHandle::IsFileOpenInProcess(const QString& path)
{
    const QString canonical = CanonicalPath(path);
    OpenFileCounts& files = OpenFiles();
    const std::lock_guard held(files.lock);
    return files.counts.contains(canonical);
}

} // namespace data
