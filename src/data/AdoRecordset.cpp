/*
 * Runs a query through SQLite, copies its rows and column facts into memory, and keeps the state
 * of the open result. Read fills a separate Result; Open installs it only after Read has
 * succeeded, then resets cursor, edit and filter and remembers the SQL and its values so that
 * Requery can run them again. The view lists store rows in visible order, and cursor positions
 * index the view, not the store. A connection must be attached before anything can be opened.
 */
#include "data/AdoRecordset.h"

#include "data/AdoConnection.h"
#include "data/AdoRecordsetImpl.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>

#include <climits>

// Lifecycle, opening a result and reading it into the result store, and the state of the
// recordset as a whole. Reading, editing, searching and saving live beside this file.

using namespace Qt::StringLiterals;
using namespace data;

namespace {

// Derives the ADO type by looking for words anywhere in the upper-cased declaration. The first
// group that matches wins, so the order of the tests is part of the result. VARCHAR(40) gives
// adVarWChar with size 40; a declaration that matches nothing leaves the column as it was.
void TypeFromDeclaration(const QString& declared, Column& column)
{
    const QString upper = declared.toUpper();
    static const QRegularExpression sizePattern(u"\\(\\s*(\\d+)"_s);
    const QRegularExpressionMatch size = sizePattern.match(upper);
    auto has = [&upper](const char16_t* word) { return upper.contains(QStringView(word)); };
    if (has(u"INT")) {
        column.type = has(u"BIGINT") ? adBigInt : adInteger;
        column.definedSize = column.type == adBigInt ? 8 : 4;
    } else if (has(u"CHAR") || has(u"CLOB") || has(u"TEXT") || has(u"STRING") || has(u"MEMO")) {
        // Text counts as a memo only when no length is given: TEXT becomes adLongVarWChar,
        // TEXT(50) becomes adVarWChar of 50, and a bare VARCHAR gets 255.
        const bool memo = !size.hasMatch() && (has(u"TEXT") || has(u"CLOB") || has(u"MEMO"));
        column.type = memo ? adLongVarWChar : adVarWChar;
        column.definedSize = memo ? 536870910 : (size.hasMatch() ? size.captured(1).toInt() : 255);
    } else if (has(u"DATE") || has(u"TIME")) {
        column.type = adDate;
        column.definedSize = 8;
    } else if (has(u"REAL") || has(u"FLOA") || has(u"DOUB")) {
        column.type = adDouble;
        column.definedSize = 8;
    } else if (has(u"BOOL") || has(u"BIT") || has(u"YESNO")) {
        column.type = adBoolean;
        column.definedSize = 2;
    } else if (has(u"BLOB") || has(u"BINARY") || has(u"IMAGE")) {
        column.type = adLongVarBinary;
        column.definedSize = 1073741823;
    } else if (has(u"MONEY") || has(u"CURRENCY")) {
        column.type = adCurrency;
        column.definedSize = 8;
    } else if (has(u"NUM") || has(u"DEC")) {
        column.type = adNumeric;
        column.definedSize = 19;
    }
}

// Text and NULL change nothing here, so such a column keeps the type it started with.
void TypeFromValue(CellType value, Column& column)
{
    switch (value) {
    case CellType::Integer:
        column.type = adInteger;
        column.definedSize = 4;
        break;
    case CellType::Real:
        column.type = adDouble;
        column.definedSize = 8;
        break;
    case CellType::Blob:
        column.type = adLongVarBinary;
        column.definedSize = 1073741823;
        break;
    default:
        break;
    }
}

} // namespace

// Leaves the current result alone and writes into out, which may be half filled when false is
// returned and must then be thrown away.
bool AdoRecordset::Impl::Read(const QString& sql, const QVariantList& values, Result& out)
{
    if (!db || !db->IsOpen())
        return Fail(u"The connection is closed"_s);
    // SQLite stops reading SQL at a NUL character, so the text behind it would be dropped without
    // an error.
    if (data::HasNul(sql))
        return Fail(data::NulRefusedText());
    sqlite3* handle = db->Db();
    const QByteArray text = sql.toUtf8();
    const char* const end = text.constData() + text.size();
    data::Statement statement;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), statement.Out(),
                           &tail) != SQLITE_OK)
        return Fail(data::ErrorText(handle));
    // Text holding only spaces or comments compiles without an error but yields no statement.
    if (statement.Get() == nullptr)
        return Fail(u"The statement is empty"_s);
    {
        // Whatever follows the first statement is compiled too. A trailing comment or semicolon
        // yields no statement and passes; in "select 1; select 2" the second one does, and the
        // query is refused.
        data::Statement rest;
        if (sqlite3_prepare_v2(handle, tail, static_cast<int>(end - tail), rest.Out(), nullptr) !=
                SQLITE_OK ||
            rest.Get() != nullptr)
            return Fail(u"A query must be a single statement"_s);
    }
    const int columns = sqlite3_column_count(statement.Get());
    // A plain insert or update has no result columns. Refusing it before the first step means it
    // is never run.
    if (columns == 0)
        return Fail(u"The statement returns no rows"_s);
    if (!data::BindParameters(statement.Get(), values, error))
        return false;

    out.columns.resize(static_cast<size_t>(columns));
    bool oneTable = true;
    for (int i = 0; i < columns; ++i) {
        Column& column = out.columns[static_cast<size_t>(i)];
        column.utf8Name = QByteArray(sqlite3_column_name(statement.Get(), i));
        column.name = QString::fromUtf8(column.utf8Name);
        const char* origin = sqlite3_column_origin_name(statement.Get(), i);
        const char* table = sqlite3_column_table_name(statement.Get(), i);
        const char* database = sqlite3_column_database_name(statement.Get(), i);
        // SQLite gives no origin for an expression such as count(*). The three names then stay
        // empty, which also keeps the result from counting as drawn from one table.
        if (origin != nullptr && table != nullptr && database != nullptr) {
            column.origin = QString::fromUtf8(origin);
            column.table = QString::fromUtf8(table);
            column.database = QString::fromUtf8(database);
            const char* declared = nullptr;
            int notNull = 0;
            int primaryKey = 0;
            int autoIncrement = 0;
            if (sqlite3_table_column_metadata(handle, database, table, origin, &declared, nullptr,
                                              &notNull, &primaryKey, &autoIncrement) == SQLITE_OK) {
                column.notNull = notNull != 0;
                column.primaryKey = primaryKey != 0;
                // Only the exact type INTEGER makes a primary key an alias of the rowid in SQLite;
                // INT PRIMARY KEY does not. Whether the key has further columns is settled after
                // the rows are read.
                column.rowid =
                    primaryKey != 0 && declared != nullptr &&
                    QString::fromUtf8(declared).compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
            }
            const QString lower = column.origin.toLower();
            if (lower == u"rowid"_s || lower == u"oid"_s || lower == u"_rowid_"_s)
                column.rowid = true;
        }
        // Each column is compared with column 0, so one expression or one column of a joined table
        // is enough to leave the result without a table name, and editing is then refused.
        if (column.table.isEmpty() || (i > 0 && (column.table != out.columns[0].table ||
                                                 column.database != out.columns[0].database)))
            oneTable = false;
        if (const char* declared = sqlite3_column_decltype(statement.Get(), i))
            TypeFromDeclaration(QString::fromUtf8(declared), column);
        // With duplicate names the first column keeps the name: a join giving id twice maps id to
        // the lower index.
        if (!out.byName.contains(column.name))
            out.byName.insert(column.name, i);
        if (!out.byLowerName.contains(column.name.toLower()))
            out.byLowerName.insert(column.name.toLower(), i);
    }

    out.store = data::ResultStore(columns);
    std::vector<bool> typed(static_cast<size_t>(columns), false);
    for (int i = 0; i < columns; ++i)
        typed[static_cast<size_t>(i)] = sqlite3_column_decltype(statement.Get(), i) != nullptr;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const Cell cell = ColumnCell(statement.Get(), i);
            out.store.Add(cell);
            // An expression has no declared type; its first value tells what it holds.
            if (!typed[static_cast<size_t>(i)] && cell.type != CellType::Null) {
                TypeFromValue(cell.type, out.columns[static_cast<size_t>(i)]);
                typed[static_cast<size_t>(i)] = true;
            }
        }
        out.store.EndRow();
    }
    // Any end other than SQLITE_DONE, such as a lock or an interrupt, rejects the whole result, so
    // a partly read one is not shown as complete.
    if (rc != SQLITE_DONE)
        return Fail(data::ErrorText(handle));
    out.store.Finish();

    if (oneTable) {
        out.table = out.columns[0].table;
        out.database = out.columns[0].database;
        // An INTEGER primary key is the rowid only when it is the whole key.
        int keyColumns = 0;
        data::Statement info;
        const QString pragma =
            u"pragma %1.table_info(%2)"_s.arg(Quoted(out.database), Quoted(out.table));
        if (sqlite3_prepare_v2(handle, pragma.toUtf8().constData(), -1, info.Out(), nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(info.Get()) == SQLITE_ROW)
                keyColumns += sqlite3_column_int(info.Get(), 5) > 0 ? 1 : 0;
        }
        for (int i = 0; i < columns; ++i) {
            const Column& column = out.columns[static_cast<size_t>(i)];
            // A rowid selected by name is accepted as it is, a key column only when it is the
            // whole key. If neither is found, RowidOf has to search by values.
            const bool alias = column.rowid && (!column.primaryKey || keyColumns == 1);
            if (alias && out.rowidColumn < 0)
                out.rowidColumn = i;
        }
    }
    return Ok();
}

bool AdoRecordset::Impl::Open(const QString& sql, const QVariantList& values)
{
    if (Live())
        return Fail(u"Operation is not allowed when the object is open"_s);
    Result fresh;
    if (!Read(sql, values, fresh))
        return false;
    result = std::move(fresh);
    view.resize(static_cast<size_t>(result.store.Rows()));
    for (int i = 0; i < result.store.Rows(); ++i)
        view[static_cast<size_t>(i)] = i;
    open = true;
    generation = db->Generation();
    Position(0);
    edit = Edit::None;
    pending.clear();
    filterText.clear();
    source = sql;
    parameters = values;
    return Ok();
}

AdoRecordset::AdoRecordset() : d(std::make_unique<Impl>())
{
    Initialize();
}

AdoRecordset::~AdoRecordset()
{
    Finalize();
}

bool AdoRecordset::Initialize()
{
    return true;
}

void AdoRecordset::Finalize()
{
    d->Reset();
    d->db.reset();
}

// Swapping the connection under an open result is refused, since later edits of that result would
// go to another database.
bool AdoRecordset::Attach(const AdoConnection& connection)
{
    if (d->Live())
        return d->Fail(u"Operation is not allowed when the object is open"_s);
    data::DbRef handle = connection.GetComObject();
    if (!handle || !handle->IsOpen())
        return d->Fail(u"The connection is closed"_s);
    d->db = std::move(handle);
    return d->Ok();
}

std::unique_ptr<AdoConnection> AdoRecordset::GetConnection() const
{
    auto connection = std::make_unique<AdoConnection>();
    if (d->db)
        connection->SetComObject(d->db);
    return connection;
}

bool AdoRecordset::OpenSource(const QString& source, bool isSql)
{
    d->Open(isSql ? source : u"select * from "_s + source, {});
    return IsOpen();
}

// The old result is closed first, so a statement that fails leaves the recordset closed and not on
// its former rows.
bool AdoRecordset::OpenSql(const QString& statement, const QVariantList& parameters)
{
    if (d->Live())
        Close();
    return d->Open(statement, parameters);
}

bool AdoRecordset::OpenOrdered(const QString& table, const QString& orderClause)
{
    d->Open(u"select * from "_s + table + u" order by "_s + orderClause, {});
    return IsOpen();
}

bool AdoRecordset::OpenWhere(const QString& table, const QString& condition)
{
    d->Open(u"select * from "_s + table + u" where "_s + condition, {});
    return IsOpen();
}

bool AdoRecordset::Close()
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    d->Reset();
    return d->Ok();
}

bool AdoRecordset::IsOpen() const
{
    return d->Live();
}

// A pending edit outranks the deleted mark. A closed recordset answers adRecOK, the same as an
// untouched row, so this does not tell whether a result is open.
int AdoRecordset::Status() const
{
    if (!d->Live())
        return adRecOK;
    if (d->edit == Impl::Edit::Adding)
        return adRecNew;
    if (d->edit == Impl::Edit::Editing)
        return adRecModified;
    return d->onDeleted ? adRecDeleted : adRecOK;
}

int AdoRecordset::RecordCount() const
{
    return d->Live() ? d->Count() : 0;
}

int AdoRecordset::FieldCount() const
{
    return d->Live() ? d->Columns() : 0;
}

// Runs the remembered query again and puts the filter back. An unsaved edit is lost, and if the
// query fails the recordset is left closed.
bool AdoRecordset::Requery()
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    // Copied before the reset, because Open clears filterText and assigns source and parameters
    // from its own arguments.
    const QString source = d->source;
    const QVariantList parameters = d->parameters;
    const QString filter = d->filterText;
    d->Reset();
    if (!d->Open(source, parameters))
        return false;
    if (!filter.isEmpty())
        SetFilter(filter);
    return IsOpen();
}

// The one-cell result stays open afterwards. 0 stands both for an empty table and for a count
// outside the range of int: 3000000000 is above INT_MAX and gives 0.
int AdoRecordset::CountRows(const QString& table)
{
    if (!OpenSql(u"select count(*) from "_s + table))
        return -1;
    const double count = GetText(0).trimmed().toDouble();
    return count >= INT_MIN && count <= INT_MAX ? static_cast<int>(count) : 0;
}

QString AdoRecordset::LastErrorText() const
{
    return d->error;
}
