#pragma once

// The one SQLite/SQLCipher connection that an AdoConnection wraps and that recordsets
// attached to it share. Closing and reopening happen on this object, so a recordset
// attached once sees the connection opened again later, as the address book expects
// after a restore or a compaction.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;

namespace data {

class DbHandle final {
public:
    DbHandle() = default;
    ~DbHandle();
    DbHandle(const DbHandle&) = delete;
    DbHandle& operator=(const DbHandle&) = delete;

    sqlite3* Db() const { return db_; }
    bool IsOpen() const { return db_ != nullptr; }

    // Opens an existing file (never creates one), keys it when the key is not empty, sets
    // up the "zh" collation and proves the key with a read. On failure the handle stays
    // closed, and Error/ErrorCode say why (SQLITE_BUSY when another connection locks it).
    bool Open(const QString& path, const QByteArray& key, bool readOnly, int busyMilliseconds);
    void Close();
    // How long a statement waits for a lock that another connection holds.
    void SetBusyTimeout(int milliseconds);

    // Changes each time the connection closes, so results opened on it can tell they
    // belong to a connection that is gone.
    quint64 Generation() const { return generation_; }

    int TransactionLevel() const { return transactionLevel_; }
    void SetTransactionLevel(int level) { transactionLevel_ = level; }

    const QString& Error() const { return error_; }
    int ErrorCode() const { return errorCode_; }

    // Row changes of one table, for a copy of it kept elsewhere (index/ContactIndex): from
    // WatchRows on, the rowid of every row the engine reports inserted, updated or deleted
    // through this connection is noted (a rolled-back change too: reading the row again
    // shows what holds). `unreported` says that something changed that was not reported row
    // by row: a delete of every row at once, a write through another connection.
    struct RowChanges {
        std::vector<std::int64_t> rowids;
        bool unreported = false;
    };
    void WatchRows(const QByteArray& table);
    // What changed since WatchRows or the last call.
    RowChanges TakeRowChanges();

    // Whether any connection of this process has the file open.
    static bool IsFileOpenInProcess(const QString& path);

private:
    static void OnRowChange(void* handle, int operation, const char* database, const char* table,
                            long long rowid);
    std::int64_t DataVersion() const;

    sqlite3* db_ = nullptr;
    QByteArray watched_;
    RowChanges changes_;
    std::int64_t reportedChanges_ = 0; // row changes of any table the hook saw
    std::int64_t totalChanges_ = 0;    // the engine's count when watching began
    std::int64_t dataVersion_ = 0;
    int busyMilliseconds_ = 0;
    QString path_;
    QString error_;
    int errorCode_ = 0;
    int transactionLevel_ = 0;
    quint64 generation_ = 0;
};

using DbRef = std::shared_ptr<DbHandle>;

} // namespace data
