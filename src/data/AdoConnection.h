#pragma once

// The program's database connection: an encrypted SQLite file reached through the
// SQLCipher C API. Operations keep the names and results the rest of the program knows
// from ADO; failures return their failure value and leave LastErrorText set.

#include "data/Compaction.h"
#include "data/DbHandle.h"

#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class AdoConnection final {
public:
    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection&) = delete;
    AdoConnection& operator=(const AdoConnection&) = delete;

    // Runs at construction: sets up an empty (closed) connection handle. Gives 1.
    bool Initialize();
    // Runs at destruction: closes the connection.
    void Finalize();

    // Opens from a connection string of key=value pairs: "Data Source" names the file,
    // "Jet OLEDB:Database Password" (or "Password") gives the key.
    bool Open(const QString& connectionString);
    // Opens an existing database file with its password; 0 and closed on a wrong password.
    bool OpenAccess(const QString& filePath, const QString& password);
    // No SQL Server here: always 0.
    bool OpenSqlServer(const QString& server, const QString& user, const QString& password,
                       const QString& database);
    // 1 when the connection is closed afterwards (also when it already was).
    bool Close();
    // Runs a statement with positional '?' parameters: text as text, QDateTime as its wall
    // clock "yyyy-MM-dd HH:mm:ss", numbers as numbers, a null QVariant as NULL. Without
    // parameters several statements separated by ';' may be given: they run inside a
    // savepoint, all or none, and may not begin or end transactions themselves. Text and
    // command text holding a NUL character are refused. 1 on success, 0 on failure.
    bool Execute(const QString& commandText, const QVariantList& parameters = {});
    // Runs one statement once for each list of values, as Execute would, all or none: it is
    // prepared once, which for many small rows costs more than running it. Gives 1 when every
    // row ran (also for no rows), 0 when one failed and none took effect.
    bool ExecuteRows(const QString& commandText, const std::vector<QVariantList>& rows);

    // ADO connect modes: 1 read, 2 write, 3 read/write, 0 unknown (read/write). The mode
    // applies to the next open; it cannot be changed while open.
    int GetMode() const;
    bool SetMode(int mode);
    // Seconds; the command timeout is how long a statement waits for a locked database,
    // the connection timeout how long opening waits.
    int GetTimeout(bool command = false) const;
    bool SetTimeout(int seconds, bool command = false);

    // Nested transactions; BeginTrans gives the new level (0 on failure).
    int BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    QString LastErrorText() const;
    // Asked right after an operation on this connection, or on a recordset attached to it,
    // has failed: true when it failed because another connection kept the database locked
    // beyond the command timeout (opening: beyond the connection timeout).
    bool LastFailureWasLock() const;
    bool IsOpen() const;
    QString GetProvider() const;
    QString GetVersion() const;

    // The shared connection handle; a recordset attaches to it.
    data::DbRef GetComObject() const;
    // Shares the given handle from now on; gives it back.
    data::DbRef SetComObject(data::DbRef handle);

    // No SQL Server here: always 0.
    bool ChangeServerPassword(const std::optional<QString>& oldPassword = std::nullopt,
                              const std::optional<QString>& newPassword = std::nullopt);

    // Workbooks are reached only through the exchange operations below; no connection opens
    // on a workbook itself, as nothing in the program would read from one.
    //
    // Excel exchange (AdoConnectionExcel.cpp). Each gives 0 without doing anything for a
    // workbook path holding "]" or ";" and for a column list that is given but empty.
    // Export: the listed columns (every column without a list) of the table followed by
    // one space and the trailing clause, into a new workbook with one sheet; an existing
    // file is refused. Import: the sheet's rows under the listed headings into the listed
    // columns, skipping each row for which "select <columns> from <table> <clause>" finds a
    // row (the clause names the sheet row "ek", e.g. "where xm=ek.姓名"); all or nothing.
    // Without a list every column is inserted by position, unchecked.
    // Export to the sheet named after the table.
    bool ExportToExcel(const QString& workbookPath, const QString& table,
                       const std::optional<QStringList>& columns, const QString& trailingClause);
    // Import from the named sheet, by default the one named after the table.
    bool ImportFromExcel(const QString& workbookPath, const QString& table,
                         const std::optional<QStringList>& columns, const QString& trailingClause,
                         const std::optional<QString>& sheetName = std::nullopt);

    // Compacts a closed database file in place: Ok; CannotSetUp (temporary file or engine);
    // Failed (missing or empty file, wrong password, damaged file); NotReplaced (the file
    // could not be replaced, e.g. another connection holds a lock).
    // The file is never left without its data: the compacted copy is written beside it and
    // renamed over it atomically.
    data::CompactResult CompactDatabase(const QString& filePath,
                                        const std::optional<QString>& password = std::nullopt);

    // As ImportFromExcel, the n-th sheet column feeding the n-th table column.
    bool ImportFromExcelMapped(const QString& workbookPath, const QString& table,
                               const std::optional<QStringList>& columns,
                               const QString& trailingClause,
                               const std::optional<QString>& sheetName,
                               const QStringList& sheetColumns);
    // A text longer than a cell holds (32,767 characters) is cut there by the export; how
    // many texts the last export cut.
    int LastExportCutTexts() const { return lastExportCutTexts_; }
    // As ExportToExcel, each column under its caption (column AS caption), on the named
    // sheet (by default the table's name).
    bool ExportToExcelMapped(const QString& workbookPath, const QString& table,
                             const std::optional<QStringList>& columns, const QStringList& captions,
                             const QString& trailingClause,
                             const std::optional<QString>& sheetName = std::nullopt);

private:
    bool Fail(const QString& why) const;
    // Runs fixed statements of the class itself (transaction control).
    bool RunFixed(const char* sql);
    bool ExportRows(const QString& workbookPath, const QString& table,
                    const std::optional<QStringList>& columns,
                    const std::optional<QStringList>& captions, const QString& trailingClause,
                    const QString& sheetName);
    bool ImportRows(const QString& workbookPath, const QString& table,
                    const std::optional<QStringList>& columns, const QString& trailingClause,
                    const QString& sheetName, const QStringList& sheetColumns);

    data::DbRef handle_;
    int mode_ = 0;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    mutable QString lastError_;
    int lastExportCutTexts_ = 0;
};
