/*
 * Copies the contact database as raw file bytes, checks a file offered for a restore and puts its
 * bytes in the database's place. BackUpDatabase does its work in one call. A restore takes two:
 * ReadRestoreCandidate returns the bytes of a file that passed its checks, and ReplaceDatabaseFile
 * writes them over the database. Failures come back as false or nullopt, with the reason in error.
 */
#include "maintenance/DatabaseCopy.h"

#include <QFile>
#include <QFileInfo>

#include "base/AtomicFile.h"
#include "data/DbHandle.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Long enough to wait out a write of this program in progress.
constexpr int BusyMilliseconds = 1000;

// Holds a read transaction (SQLite's shared lock) for its lifetime: no writer can commit
// meanwhile, so the file does not change under a copy.
class ReadTransaction final {
public:
    explicit ReadTransaction(sqlite3* db) : db_(db)
    {
        // A plain "begin" takes no lock; SQLite waits for the first read to do that, hence the
        // count on sqlite_master.
        held_ = sqlite3_exec(db_, "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr,
                             nullptr) == SQLITE_OK;
    }
    // Nothing was written, so a rollback loses nothing. If "begin" failed, the rollback fails too,
    // and its result is ignored.
    ~ReadTransaction() { sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    bool Held() const { return held_; }

private:
    // Not owned. Both users declare their handle before the transaction, so it is still open when
    // the rollback runs.
    sqlite3* db_;
    bool held_ = false;
};

std::optional<QByteArray> FileBytes(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll does not report a failed read, it just returns fewer bytes: 3000 out of a file of
    // 4096 are refused here.
    if (bytes.size() != file.size()) {
        error = u"The file could not be read completely: %1"_s.arg(path);
        return std::nullopt;
    }
    return bytes;
}

// The first text of a one-row statement, empty when it fails.
QString FirstText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    QString text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The text belongs to the statement, so it had to be copied into the QString before this.
    // Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    return text;
}

// The column names of a table, in table order.
QStringList TableColumns(sqlite3* db, const char* table)
{
    sqlite3_stmt* statement = nullptr;
    QStringList names;
    const QByteArray sql = QByteArray("pragma table_info(") + table + ')';
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
    sqlite3_finalize(statement);
    return names;
}

} // namespace

bool BackUpDatabase(const QString& databasePath, const QByteArray& key, const QString& backupPath,
                    QString& error)
{
    if (!QFileInfo(databasePath).isFile()) {
        error = u"The database file does not exist: %1"_s.arg(databasePath);
        return false;
    }
    data::DbHandle source;
    std::optional<QByteArray> bytes;
    // Read-write, so that a journal left by a crash is rolled back before the copy.
    if (source.Open(databasePath, key, false, BusyMilliseconds)) {
        // Lives to the end of this block, so that the file is read while the transaction is open.
        const ReadTransaction reading(source.Db());
        if (!reading.Held()) {
            error = QString::fromUtf8(sqlite3_errmsg(source.Db()));
            return false;
        }
        bytes = FileBytes(databasePath, error);
    } else {
        // A busy database may be in the middle of a write, so no copy is taken. Other failures to
        // open, such as a wrong key, go on to a plain copy without a transaction.
        if (source.ErrorCode() == SQLITE_BUSY) {
            error = source.Error();
            return false;
        }
        bytes = FileBytes(databasePath, error);
    }
    if (!bytes)
        return false;
    // The key is built into the program, so only the file's mode keeps other users out.
    if (!WritePrivateFileAtomically(backupPath, *bytes)) {
        error = u"The backup file could not be written: %1"_s.arg(backupPath);
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadRestoreCandidate(const QString& candidatePath, const QByteArray& key,
                                               const QStringList& contactColumns, QString& error)
{
    data::DbHandle candidate;
    if (!candidate.Open(candidatePath, key, true, BusyMilliseconds)) {
        error = candidate.Error();
        return std::nullopt;
    }
    const ReadTransaction reading(candidate.Db());
    if (!reading.Held()) {
        error = QString::fromUtf8(sqlite3_errmsg(candidate.Db()));
        return std::nullopt;
    }
    // A sound database gives the single row "ok"; otherwise the first row names a problem and goes
    // into the message. Empty text means that the check itself could not run.
    const QString check = FirstText(candidate.Db(), "pragma quick_check");
    if (check != u"ok"_s) {
        error = u"The file is damaged: %1"_s.arg(check.isEmpty() ? u"unreadable"_s : check);
        return std::nullopt;
    }
    // Counts are compared as text: "0" for a missing table and the empty text of a failed
    // statement are both refused.
    if (FirstText(candidate.Db(), "select count(*) from sqlite_master where type = 'table' and "
                                  "name = 'txlsj'") != u"1"_s) {
        error = u"The file holds no contacts table"_s;
        return std::nullopt;
    }
    const QStringList present = TableColumns(candidate.Db(), "txlsj");
    for (const QString& column : contactColumns) {
        // SQLite ignores the case of ASCII letters in column names, so a column that differs only
        // in case still serves.
        if (!present.contains(column, Qt::CaseInsensitive)) {
            error = u"The contacts table has no column %1"_s.arg(column);
            return std::nullopt;
        }
    }
    // The inner limit keeps the count at 0 or 1, so five rows still give "1". Without the table
    // mmsj the statement fails, and its empty text is refused as well.
    if (FirstText(candidate.Db(), "select count(*) from (select mm from mmsj limit 1)") != u"1"_s) {
        error = u"The file holds no login password"_s;
        return std::nullopt;
    }
    // The transaction is still open here, so it covers the checks and the reading of the bytes
    // alike.
    return FileBytes(candidatePath, error);
}

bool ReplaceDatabaseFile(const QString& databasePath, const QByteArray& bytes, QString& error)
{
    // Renaming over a link would leave the data in the file it names.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    // canonicalFilePath is empty when the file does not exist; the path is then used as given.
    const QString target = canonical.isEmpty() ? databasePath : canonical;
    if (!WriteFileAtomically(target, bytes)) {
        error = u"The database file could not be replaced: %1"_s.arg(target);
        return false;
    }
    return true;
}
