/*
 * Runs a search statement under a time limit by hooking SQLite's progress callback for the length
 * of the call. TimeLimit sets the hook and removes it, whichever way RunSearch returns.
 */
#include "search/SearchRun.h"

#include <sqlcipher/sqlite3.h>

#include <chrono>

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

namespace {

using Clock = std::chrono::steady_clock;

// Virtual-machine steps between two looks at the clock.
constexpr int kStepsPerCheck = 1000;

// A nonzero result makes SQLite interrupt the running statement.
int PastDeadline(void* deadline)
{
    return Clock::now() > *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

// Ends the statements of one connection that outlast the deadline, for as long as it lives.
class TimeLimit final {
public:
    TimeLimit(sqlite3* db, int limitMs)
        : db_(db), deadline_(Clock::now() + std::chrono::milliseconds(limitMs))
    {
        if (db_ != nullptr)
            sqlite3_progress_handler(db_, kStepsPerCheck, PastDeadline, &deadline_);
    }
    // Without this, later statements on the connection would call back with a pointer to a dead
    // deadline_.
    ~TimeLimit()
    {
        if (db_ != nullptr)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    // SQLite holds the address of deadline_, so the object must not be copied.
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    sqlite3* db_;
    Clock::time_point deadline_;
};

} // namespace

int RunSearch(AdoConnection& connection, AdoRecordset& recordset, const SearchStatement& statement,
              int limitMs)
{
    if (!statement.IsValid()) {
        recordset.Close();
        return 0;
    }
    const data::DbRef handle = connection.GetComObject();
    // Declared after handle and so destroyed before it: the hook is removed while the connection
    // is still held.
    const TimeLimit limit(handle ? handle->Db() : nullptr, limitMs);
    if (!recordset.OpenSql(statement.sql, statement.values))
        return connection.LastFailureWasLock() ? SearchDatabaseBusy : 0;
    return recordset.RecordCount();
}
