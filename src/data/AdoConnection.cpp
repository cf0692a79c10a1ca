/*
 * Wraps a shared SQLCipher handle in operations for opening, running SQL, nesting transactions and
 * compacting. Open parses its string and hands over to OpenAccess; SQL then runs on the handle's
 * database, and Fail records the text of a failure for LastErrorText. The transaction level lives
 * in the handle, so everyone sharing the handle sees the same nesting. Batches and row lists use
 * savepoints instead of "begin", which lets them run inside a transaction that is already open.
 */
#include "data/AdoConnection.h"

#include "base/Gbk.h"
#include "data/Compaction.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <cctype>
#include <climits>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int kModeRead = 1; // adModeRead; every other mode opens for reading and writing

// ADO takes 0 seconds as "wait without limit".
int BusyMilliseconds(int seconds)
{
    // The bound keeps the multiplication in range: 2147483 seconds still fit as 2147483000 ms,
    // while 2147484 would overflow an int. INT_MAX ms, nearly 25 days, stands in for no limit.
    if (seconds <= 0 || seconds > INT_MAX / 1000)
        return INT_MAX;
    return seconds * 1000;
}

QString CipherVersion()
{
    sqlite3* db = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        data::Statement statement;
        if (sqlite3_prepare_v2(db, "pragma cipher_version", -1, statement.Out(), nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement.Get()) == SQLITE_ROW)
            version = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0)));
    }
    // Runs after a failed open too, since SQLite may still have handed out a handle to release.
    // The statement's scope has ended by now; sqlite3_close refuses while statements are
    // unfinalized.
    sqlite3_close(db);
    return version;
}

} // namespace

AdoConnection::AdoConnection()
{
    Initialize();
}

AdoConnection::~AdoConnection()
{
    Finalize();
}

// Gives false so that callers can report and return in one expression; lastError_ is mutable so
// that const methods can use it.
bool AdoConnection::Fail(const QString& why) const
{
    lastError_ = why;
    return false;
}

bool AdoConnection::Initialize()
{
    // The other methods use handle_ without a null check, so it must be set from construction on;
    // SetComObject keeps to the same rule.
    if (!handle_)
        handle_ = std::make_shared<data::DbHandle>();
    return true;
}

void AdoConnection::Finalize()
{
    // Closes the handle itself, not just this object's share of it, so it is closed for attached
    // recordsets as well.
    if (handle_)
        handle_->Close();
}

bool AdoConnection::Open(const QString& connectionString)
{
    QString path;
    QString password;
    bool hasPath = false;
    for (const QString& piece : connectionString.split(u';', Qt::SkipEmptyParts)) {
        // Only the first '=' separates, so "Password=a=b" gives the password "a=b". Names ignore
        // case and outer blanks, a password keeps its blanks, and the last of several equal names
        // wins.
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = piece.left(equals).trimmed().toLower();
        const QString value = piece.mid(equals + 1);
        if (name == u"data source"_s) {
            path = value.trimmed();
            hasPath = true;
        } else if (name == u"jet oledb:database password"_s || name == u"password"_s ||
                   name == u"pwd"_s) {
            password = value;
        }
    }
    if (!hasPath)
        return Fail(u"The connection string names no data source"_s);
    return OpenAccess(path, password);
}

bool AdoConnection::OpenAccess(const QString& filePath, const QString& password)
{
    // Fail gives false, so this reports success: the database already open stays, and the new path
    // and password are not looked at.
    if (handle_->IsOpen())
        return !Fail(u"The connection is already open"_s);
    // Only the two low bits count: 1 and 17 (16 + 1) open read-only, while 0, 2 and 3 open for
    // writing.
    const bool readOnly = (mode_ & 3) == kModeRead;
    // The key is made from the password's GBK bytes, here and in CompactDatabase. Another encoding
    // would give a different key for a Chinese password, and existing files would no longer open.
    if (!handle_->Open(filePath, gbk::Encode(password), readOnly,
                       BusyMilliseconds(connectionTimeout_)))
        return Fail(handle_->Error());
    // Opening waited by the connection timeout; from here on statements wait by the command
    // timeout.
    handle_->SetBusyTimeout(BusyMilliseconds(commandTimeout_));
    lastError_.clear();
    return true;
}

bool AdoConnection::OpenSqlServer(const QString&, const QString&, const QString&, const QString&)
{
    return Fail(u"SQL Server connections are not supported"_s);
}

bool AdoConnection::Close()
{
    handle_->Close();
    lastError_.clear();
    return true;
}

namespace {

// Skips blanks and SQL comments.
const char* SkipBlanks(const char* at)
{
    // Loops because blanks and comments may alternate. An unclosed block comment runs to the end
    // of the text, so the result then points at the final NUL.
    for (;;) {
        while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f')
            ++at;
        if (at[0] == '-' && at[1] == '-') {
            while (*at != '\0' && *at != '\n')
                ++at;
        } else if (at[0] == '/' && at[1] == '*') {
            const char* close = std::strstr(at + 2, "*/");
            at = close != nullptr ? close + 2 : at + std::strlen(at);
        } else {
            return at;
        }
    }
}

// Statements that begin or end transactions would undo the guard around a batch.
bool IsTransactionControl(sqlite3_stmt* statement)
{
    const char* at = SkipBlanks(sqlite3_sql(statement));
    for (const char* word : {"begin", "commit", "end", "rollback", "savepoint", "release"}) {
        const size_t length = std::strlen(word);
        if (sqlite3_strnicmp(at, word, static_cast<int>(length)) == 0 &&
            !std::isalnum(static_cast<unsigned char>(at[length])) && at[length] != '_')
            return true;
    }
    return false;
}

} // namespace

bool AdoConnection::RunFixed(const char* sql)
{
    sqlite3* db = handle_->Db();
    if (db == nullptr)
        return Fail(u"The connection is closed"_s);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(data::ErrorText(db));
    lastError_.clear();
    return true;
}

bool AdoConnection::Execute(const QString& commandText, const QVariantList& parameters)
{
    sqlite3* db = handle_->Db();
    if (db == nullptr)
        return Fail(u"The connection is closed"_s);
    // SQLite stops reading at a NUL, so whatever follows one would never run or be checked.
    if (data::HasNul(commandText))
        return Fail(data::NulRefusedText());
    const QByteArray sql = commandText.toUtf8();
    const char* next = sql.constData();
    const char* const end = next + sql.size();
    // Several statements run inside a savepoint, so that they take effect all together or
    // not at all, as one statement does.
    bool batch = false;
    // The error text is passed in already built, so the rollback cannot overwrite it. "rollback
    // to" undoes the work but leaves the savepoint on the stack, hence the release after it.
    const auto fail = [&](const QString& why) {
        if (batch)
            sqlite3_exec(db, "rollback to execute_batch; release execute_batch", nullptr, nullptr,
                         nullptr);
        return Fail(why);
    };
    int statements = 0;
    while (next < end) {
        data::Statement statement;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, static_cast<int>(end - next), statement.Out(), &tail) !=
            SQLITE_OK)
            return fail(data::ErrorText(db));
        if (tail == nullptr || tail <= next)
            break; // nothing more that SQLite can read
        next = tail;
        if (statement.Get() == nullptr)
            continue; // only blanks or a comment
        // Looks past the first real statement to decide whether a savepoint is needed. A rest that
        // does not compile also counts as more: in "create table t(x); insert into t values(1)"
        // the insert cannot compile until the create has run. A trailing comment compiles to
        // nothing and does not count.
        if (statements == 0) {
            data::Statement rest;
            const bool more = sqlite3_prepare_v2(db, next, static_cast<int>(end - next), rest.Out(),
                                                 nullptr) != SQLITE_OK ||
                              rest.Get() != nullptr;
            // Bound values belong to one statement; anything after it would run unbound.
            if (more && !parameters.isEmpty())
                return Fail(u"Only one statement may be run with parameter values"_s);
            if (more) {
                if (sqlite3_exec(db, "savepoint execute_batch", nullptr, nullptr, nullptr) !=
                    SQLITE_OK)
                    return Fail(data::ErrorText(db));
                // Set only once the savepoint exists, so that fail never rolls back to one that
                // was not opened.
                batch = true;
            }
        }
        if (batch && IsTransactionControl(statement.Get()))
            return fail(u"Transaction statements cannot be run together with others"_s);
        // Also without values: SQLite would run a placeholder left unbound as NULL.
        QString error;
        if (!data::BindParameters(statement.Get(), parameters, error))
            return fail(error);
        // Starts as SQLITE_ROW to enter the loop. Rows a query returns are discarded, but stepping
        // goes on to the end so that the statement completes.
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement.Get());
        if (rc != SQLITE_DONE)
            return fail(data::ErrorText(db));
        ++statements;
    }
    // Outside a transaction this release is the commit and can fail, for instance on a lock; fail
    // then undoes the batch.
    if (batch && sqlite3_exec(db, "release execute_batch", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(data::ErrorText(db));
    // Text of nothing but blanks, comments or semicolons counts as a failure.
    if (statements == 0)
        return Fail(u"The command text is empty"_s);
    lastError_.clear();
    return true;
}

bool AdoConnection::ExecuteRows(const QString& commandText, const std::vector<QVariantList>& rows)
{
    sqlite3* db = handle_->Db();
    if (db == nullptr)
        return Fail(u"The connection is closed"_s);
    if (data::HasNul(commandText))
        return Fail(data::NulRefusedText());
    const QByteArray sql = commandText.toUtf8();
    data::Statement statement;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), statement.Out(),
                           &tail) != SQLITE_OK)
        return Fail(data::ErrorText(db));
    if (statement.Get() == nullptr)
        return Fail(u"The command text is empty"_s);
    // SQLite compiles only the first statement and would silently ignore the rest, so a second one
    // is refused before any row runs.
    data::Statement rest;
    const char* const end = sql.constData() + sql.size();
    if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), rest.Out(), nullptr) !=
            SQLITE_OK ||
        rest.Get() != nullptr)
        return Fail(u"Only one statement may be run with parameter values"_s);
    if (IsTransactionControl(statement.Get()))
        return Fail(u"Transaction statements cannot be run together with others"_s);
    if (sqlite3_exec(db, "savepoint execute_rows", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(data::ErrorText(db));
    std::vector<QByteArray> texts; // the bytes of the row being run, bound in place
    for (const QVariantList& values : rows) {
        QString error;
        texts.clear();
        // A failed binding skips the step loop and keeps its own error text; a failed step leaves
        // error empty, and the database's text is used instead.
        int rc = data::BindParameters(statement.Get(), values, error, &texts) ? SQLITE_ROW
                                                                              : SQLITE_ERROR;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement.Get());
        if (rc != SQLITE_DONE && error.isEmpty())
            error = data::ErrorText(db);
        // SQLite refuses new bindings on a stepped statement until it is reset. The error text is
        // taken before this call.
        sqlite3_reset(statement.Get());
        if (!error.isEmpty()) {
            sqlite3_exec(db, "rollback to execute_rows; release execute_rows", nullptr, nullptr,
                         nullptr);
            return Fail(error);
        }
    }
    if (sqlite3_exec(db, "release execute_rows", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(data::ErrorText(db));
    lastError_.clear();
    return true;
}

int AdoConnection::GetMode() const
{
    return mode_;
}

bool AdoConnection::SetMode(int mode)
{
    if (handle_->IsOpen())
        return Fail(u"The mode cannot be changed while the connection is open"_s);
    if (mode < 0)
        return Fail(u"Invalid mode"_s);
    mode_ = mode;
    lastError_.clear();
    return true;
}

int AdoConnection::GetTimeout(bool command) const
{
    return command ? commandTimeout_ : connectionTimeout_;
}

bool AdoConnection::SetTimeout(int seconds, bool command)
{
    if (seconds < 0)
        return Fail(u"Invalid timeout"_s);
    // A command timeout reaches the handle at once, whereas a connection timeout is first used by
    // the next OpenAccess.
    if (command) {
        commandTimeout_ = seconds;
        handle_->SetBusyTimeout(BusyMilliseconds(seconds));
    } else {
        connectionTimeout_ = seconds;
    }
    lastError_.clear();
    return true;
}

int AdoConnection::BeginTrans()
{
    // SQLite does not nest "begin", so inner levels are savepoints named after their level: the
    // first call runs "begin" and gives 1, the second runs "savepoint level2" and gives 2. The
    // level is raised only after the statement succeeded.
    const int level = handle_->TransactionLevel();
    const QByteArray sql =
        level == 0 ? QByteArray("begin") : "savepoint level" + QByteArray::number(level + 1);
    if (!RunFixed(sql.constData()))
        return 0;
    handle_->SetTransactionLevel(level + 1);
    return level + 1;
}

bool AdoConnection::CommitTrans()
{
    const int level = handle_->TransactionLevel();
    if (level == 0)
        return Fail(u"No transaction is active"_s);
    // Releasing an inner level only merges its changes into the level around it; they reach the
    // file with the commit at level 1, and an outer rollback still undoes them.
    const QByteArray sql =
        level == 1 ? QByteArray("commit") : "release level" + QByteArray::number(level);
    if (!RunFixed(sql.constData()))
        return false;
    handle_->SetTransactionLevel(level - 1);
    return true;
}

bool AdoConnection::RollbackTrans()
{
    const int level = handle_->TransactionLevel();
    if (level == 0)
        return Fail(u"No transaction is active"_s);
    const QByteArray name = "level" + QByteArray::number(level);
    // At level 2 this runs "rollback to level2; release level2". Without the release the savepoint
    // would stay on the stack after the level has dropped to 1.
    const QByteArray sql =
        level == 1 ? QByteArray("rollback") : "rollback to " + name + "; release " + name;
    if (!RunFixed(sql.constData()))
        return false;
    handle_->SetTransactionLevel(level - 1);
    return true;
}

QString AdoConnection::LastErrorText() const
{
    return lastError_;
}

bool AdoConnection::LastFailureWasLock() const
{
    // The mask reduces an extended result code to its primary one: SQLITE_BUSY_SNAPSHOT, 517,
    // becomes 5, SQLITE_BUSY. After a failed open there is no database to ask, so the code kept by
    // the handle is used.
    const int code =
        handle_->IsOpen() ? sqlite3_errcode(handle_->Db()) & 0xff : handle_->ErrorCode();
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool AdoConnection::IsOpen() const
{
    return handle_->IsOpen();
}

QString AdoConnection::GetProvider() const
{
    return u"SQLCipher"_s;
}

QString AdoConnection::GetVersion() const
{
    // Static, so the in-memory database behind CipherVersion is opened only on the first call.
    static const QString version =
        u"%1 (SQLite %2)"_s.arg(CipherVersion(), QString::fromUtf8(sqlite3_libversion()));
    return version;
}

data::DbRef AdoConnection::GetComObject() const
{
    return handle_;
}

data::DbRef AdoConnection::SetComObject(data::DbRef handle)
{
    // Null is replaced by a fresh closed handle, so handle_ never becomes null. The mode and
    // timeouts set on this object are not applied to the adopted handle.
    handle_ = handle ? std::move(handle) : std::make_shared<data::DbHandle>();
    return handle_;
}

bool AdoConnection::ChangeServerPassword(const std::optional<QString>&,
                                         const std::optional<QString>&)
{
    return Fail(u"There is no server password to change"_s);
}

data::CompactResult AdoConnection::CompactDatabase(const QString& filePath,
                                                   const std::optional<QString>& password)
{
    QString error;
    // Works on the file by its path and leaves handle_ alone.
    const data::CompactResult result =
        data::CompactDatabaseFile(filePath, gbk::Encode(password.value_or(QString())), error);
    lastError_ = error;
    return result;
}
