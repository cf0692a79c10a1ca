#include "data/AdoConnection.h"

#include "base/Gbk.h"
#include "data/Compaction.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kModeRead = 1; // adModeRead; every other mode opens for reading and writing

// ADO takes 0 seconds as "wait without limit".
int BusyMilliseconds(int seconds)
{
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

bool AdoConnection::Fail(const QString& why) const
{
    lastError_ = why;
    return false;
}

bool AdoConnection::Initialize()
{
    if (!handle_)
        handle_ = std::make_shared<data::DbHandle>();
    return true;
}

void AdoConnection::Finalize()
{
    if (handle_)
        handle_->Close();
}

bool AdoConnection::Open(const QString& connectionString)
{
    QString path;
    QString password;
    bool hasPath = false;
    for (const QString& piece : connectionString.split(u';', Qt::SkipEmptyParts)) {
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
    if (handle_->IsOpen())
        return !Fail(u"The connection is already open"_s);
    const bool readOnly = (mode_ & 3) == kModeRead;
    if (!handle_->Open(filePath, gbk::Encode(password), readOnly,
                       BusyMilliseconds(connectionTimeout_)))
        return Fail(handle_->Error());
    sqlite3_busy_timeout(handle_->Db(), BusyMilliseconds(commandTimeout_));
    lastError_.clear();
    return true;
}

bool AdoConnection::OpenSqlServer(const QString&, const QString&, const QString&, const QString&)
{
    return Fail(u"SQL Server connections are not supported"_s);
}

bool AdoConnection::OpenExcel(const QString&, int)
{
    return Fail(u"Excel workbooks cannot be opened as a connection"_s);
}

bool AdoConnection::Close()
{
    handle_->Close();
    lastError_.clear();
    return true;
}

bool AdoConnection::Execute(const QString& commandText, const QVariantList& parameters)
{
    sqlite3* db = handle_->Db();
    if (db == nullptr)
        return Fail(u"The connection is closed"_s);
    const QByteArray sql = commandText.toUtf8();
    const char* next = sql.constData();
    const char* const end = next + sql.size();
    int statements = 0;
    while (next < end) {
        data::Statement statement;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, static_cast<int>(end - next), statement.Out(), &tail) !=
            SQLITE_OK)
            return Fail(data::ErrorText(db));
        next = tail;
        if (statement.Get() == nullptr)
            continue; // only blanks or a comment
        if (!parameters.isEmpty()) {
            // Bound values belong to one statement; anything after it would run unbound.
            data::Statement rest;
            const char* restTail = nullptr;
            if (sqlite3_prepare_v2(db, next, static_cast<int>(end - next), rest.Out(), &restTail) !=
                    SQLITE_OK ||
                rest.Get() != nullptr)
                return Fail(u"Only one statement may be run with parameter values"_s);
            next = end;
        }
        // Also without values: SQLite would run a placeholder left unbound as NULL.
        QString error;
        if (!data::BindParameters(statement.Get(), parameters, error))
            return Fail(error);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement.Get());
        if (rc != SQLITE_DONE)
            return Fail(data::ErrorText(db));
        ++statements;
    }
    if (statements == 0)
        return Fail(u"The command text is empty"_s);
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
    if (command) {
        commandTimeout_ = seconds;
        if (handle_->IsOpen())
            sqlite3_busy_timeout(handle_->Db(), BusyMilliseconds(seconds));
    } else {
        connectionTimeout_ = seconds;
    }
    lastError_.clear();
    return true;
}

int AdoConnection::BeginTrans()
{
    const int level = handle_->TransactionLevel();
    const QString sql = level == 0 ? u"begin"_s : u"savepoint level%1"_s.arg(level + 1);
    if (!Execute(sql))
        return 0;
    handle_->SetTransactionLevel(level + 1);
    return level + 1;
}

bool AdoConnection::CommitTrans()
{
    const int level = handle_->TransactionLevel();
    if (level == 0)
        return Fail(u"No transaction is active"_s);
    if (!Execute(level == 1 ? u"commit"_s : u"release level%1"_s.arg(level)))
        return false;
    handle_->SetTransactionLevel(level - 1);
    return true;
}

bool AdoConnection::RollbackTrans()
{
    const int level = handle_->TransactionLevel();
    if (level == 0)
        return Fail(u"No transaction is active"_s);
    if (!Execute(level == 1 ? u"rollback"_s : u"rollback to level%1; release level%1"_s.arg(level)))
        return false;
    handle_->SetTransactionLevel(level - 1);
    return true;
}

QString AdoConnection::LastErrorText() const
{
    return lastError_;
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
    handle_ = handle ? std::move(handle) : std::make_shared<data::DbHandle>();
    return handle_;
}

bool AdoConnection::ChangeServerPassword(const std::optional<QString>&,
                                         const std::optional<QString>&)
{
    return Fail(u"There is no server password to change"_s);
}

int AdoConnection::CompactDatabase(const QString& filePath, const std::optional<QString>& password)
{
    QString error;
    const int result =
        data::CompactDatabaseFile(filePath, gbk::Encode(password.value_or(QString())), error);
    lastError_ = error;
    return result;
}
