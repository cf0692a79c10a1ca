#pragma once

// The one SQLite/SQLCipher connection that an AdoConnection wraps and that recordsets
// attached to it share. Closing and reopening happen on this object, so a recordset
// attached once sees the connection opened again later, as the address book expects
// after a restore or a compaction.

#include <QByteArray>
#include <QString>

#include <memory>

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

    // Opens an existing file (never creates one), keys it when the key is not empty and
    // proves the key with a read. On failure the handle stays closed.
    bool Open(const QString& path, const QByteArray& key, bool readOnly, int busyMilliseconds);
    void Close();

    int TransactionLevel() const { return transactionLevel_; }
    void SetTransactionLevel(int level) { transactionLevel_ = level; }

    // Text of the last failure on this handle; empty after a success.
    QString error;

private:
    sqlite3* db_ = nullptr;
    int transactionLevel_ = 0;
};

using DbRef = std::shared_ptr<DbHandle>;

} // namespace data
