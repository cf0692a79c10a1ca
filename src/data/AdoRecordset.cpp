#include "data/AdoRecordset.h"

#include "base/AtomicFile.h"
#include "data/AdoConnection.h"
#include "data/CellConvert.h"
#include "data/Criteria.h"
#include "data/RecordsetFile.h"
#include "data/ResultStore.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;
using data::Cell;
using data::CellType;
using data::CellValue;

namespace {

// ADO field types and attributes, as callers of the ADO wrapper know them.
enum AdoType {
    adInteger = 3,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adBigInt = 20,
    adNumeric = 131,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};
enum AdoAttribute {
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};
enum AdoStatus { adRecOK = 0, adRecNew = 1, adRecModified = 2, adRecDeleted = 4 };
enum AdoPosition { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

struct Column {
    QString name;
    QByteArray utf8Name;
    QString origin; // column of the source table; empty for expressions
    QString table;
    QString database;
    bool notNull = false;
    bool primaryKey = false;
    bool rowid = false;
    int type = adVarWChar;
    int definedSize = 255;
};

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

QString Quoted(const QString& identifier)
{
    QString quoted = identifier;
    quoted.replace(u'"', u"\"\""_s);
    return u"\""_s + quoted + u"\""_s;
}

int BindCell(sqlite3_stmt* statement, int index, const CellValue& value)
{
    switch (value.type) {
    case CellType::Null:
        return sqlite3_bind_null(statement, index);
    case CellType::Integer:
        return sqlite3_bind_int64(statement, index, value.integer);
    case CellType::Real:
        return sqlite3_bind_double(statement, index, value.real);
    case CellType::Text:
        return sqlite3_bind_text(statement, index, value.bytes.constData(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    case CellType::Blob:
        return sqlite3_bind_blob(statement, index, value.bytes.constData(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

// One column of the statement's current row; the bytes stay valid until the next step.
Cell ColumnCell(sqlite3_stmt* statement, int i)
{
    Cell cell;
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        cell.type = CellType::Integer;
        cell.integer = sqlite3_column_int64(statement, i);
        break;
    case SQLITE_FLOAT:
        cell.type = CellType::Real;
        cell.real = sqlite3_column_double(statement, i);
        break;
    case SQLITE_TEXT:
        cell.type = CellType::Text;
        cell.bytes =
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, i)));
        break;
    case SQLITE_BLOB:
        cell.type = CellType::Blob;
        cell.bytes = std::string_view(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                      static_cast<size_t>(sqlite3_column_bytes(statement, i)));
        break;
    default:
        break;
    }
    return cell;
}

// Reads the current row of a statement into values.
std::vector<CellValue> RowValues(sqlite3_stmt* statement, int columns)
{
    std::vector<CellValue> values(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        values[static_cast<size_t>(i)] = CopyOf(ColumnCell(statement, i));
    return values;
}

} // namespace

// One materialised result with what editing needs to know about its source.
struct Result {
    std::vector<Column> columns;
    QHash<QString, int> byName;      // exact names
    QHash<QString, int> byLowerName; // names compared without case
    data::ResultStore store;
    QString table; // the one source table, when every column comes from it
    QString database;
    int rowidColumn = -1;
};

struct AdoRecordset::Impl {
    data::DbRef db;
    bool open = false;
    quint64 generation = 0;
    Result result;
    std::vector<int> view;  // rows of the store that the filter lets through, in order
    int pos = -1;           // index into view; -1 before the first, view.size() after the last
    bool onDeleted = false; // the current row was deleted; it sat just before view[pos]

    QString source;
    QVariantList parameters;
    QString filterText;
    QString findCriteria;
    int findDirection = 0;

    enum class Edit { None, Editing, Adding };
    Edit edit = Edit::None;
    std::vector<std::optional<CellValue>> pending;

    QString error;

    bool Fail(const QString& why)
    {
        error = why;
        return false;
    }
    bool Ok()
    {
        error.clear();
        return true;
    }

    // A result belongs to the connection it was read from; once that connection closes
    // the recordset is closed too.
    bool Live()
    {
        if (open && (!db || !db->IsOpen() || db->Generation() != generation))
            Reset();
        return open;
    }

    void Reset()
    {
        open = false;
        result = Result();
        view.clear();
        pos = -1;
        onDeleted = false;
        edit = Edit::None;
        pending.clear();
        filterText.clear();
    }

    int Count() const { return static_cast<int>(view.size()); }
    bool OnRow() const { return open && !onDeleted && pos >= 0 && pos < Count(); }
    int Columns() const { return static_cast<int>(result.columns.size()); }

    int ColumnIndex(const FieldKey& key)
    {
        if (!Live())
            return -1;
        if (key.ByIndex())
            return key.Index() >= 0 && key.Index() < Columns() ? key.Index() : -1;
        if (const char* utf8 = key.Utf8()) {
            for (int i = 0; i < Columns(); ++i) {
                if (std::strcmp(result.columns[static_cast<size_t>(i)].utf8Name.constData(),
                                utf8) == 0)
                    return i;
            }
        }
        const QString name = key.Name();
        auto exact = result.byName.constFind(name);
        if (exact != result.byName.constEnd())
            return exact.value();
        return result.byLowerName.value(name.toLower(), -1);
    }

    // The value of a field of the current row, including an edit not yet saved.
    std::optional<Cell> CurrentCell(const FieldKey& key)
    {
        const int column = ColumnIndex(key);
        if (column < 0) {
            error = u"Item cannot be found in the collection"_s;
            return std::nullopt;
        }
        if (edit != Edit::None && pending[static_cast<size_t>(column)])
            return ViewOf(*pending[static_cast<size_t>(column)]);
        if (edit == Edit::Adding)
            return Cell();
        if (!OnRow()) {
            error = u"Either BOF or EOF is true, or the current record has been deleted"_s;
            return std::nullopt;
        }
        return result.store.At(view[static_cast<size_t>(pos)], column);
    }

    bool Read(const QString& sql, const QVariantList& values, Result& out);
    bool Open(const QString& sql, const QVariantList& values);
    bool Write(const FieldKey& key, CellValue value);
    std::optional<qint64> RowidOf(int storeRow);
    std::optional<std::vector<CellValue>> Reread(qint64 rowid);
    bool Update();
    bool DeleteRows(const std::vector<int>& storeRows);
    void RemoveStoreRow(int storeRow);
    bool BeforeMove();
    bool FindFrom(int skip);
    void Position(int newPos)
    {
        pos = newPos;
        onDeleted = false;
    }
};

bool AdoRecordset::Impl::Read(const QString& sql, const QVariantList& values, Result& out)
{
    if (!db || !db->IsOpen())
        return Fail(u"The connection is closed"_s);
    sqlite3* handle = db->Db();
    const QByteArray text = sql.toUtf8();
    const char* const end = text.constData() + text.size();
    data::Statement statement;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), statement.Out(),
                           &tail) != SQLITE_OK)
        return Fail(data::ErrorText(handle));
    if (statement.Get() == nullptr)
        return Fail(u"The statement is empty"_s);
    {
        data::Statement rest;
        if (sqlite3_prepare_v2(handle, tail, static_cast<int>(end - tail), rest.Out(), nullptr) !=
                SQLITE_OK ||
            rest.Get() != nullptr)
            return Fail(u"A query must be a single statement"_s);
    }
    const int columns = sqlite3_column_count(statement.Get());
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
                column.rowid =
                    primaryKey != 0 && declared != nullptr &&
                    QString::fromUtf8(declared).compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
            }
            const QString lower = column.origin.toLower();
            if (lower == u"rowid"_s || lower == u"oid"_s || lower == u"_rowid_"_s)
                column.rowid = true;
        }
        if (column.table.isEmpty() || (i > 0 && (column.table != out.columns[0].table ||
                                                 column.database != out.columns[0].database)))
            oneTable = false;
        if (const char* declared = sqlite3_column_decltype(statement.Get(), i))
            TypeFromDeclaration(QString::fromUtf8(declared), column);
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

bool AdoRecordset::Impl::Write(const FieldKey& key, CellValue value)
{
    const int column = ColumnIndex(key);
    if (column < 0)
        return Fail(u"Item cannot be found in the collection"_s);
    const Column& info = result.columns[static_cast<size_t>(column)];
    if (result.table.isEmpty() || info.origin.isEmpty())
        return Fail(u"The field cannot be updated"_s);
    if (edit == Edit::None) {
        if (!OnRow())
            return Fail(u"Either BOF or EOF is true, or the current record has been deleted"_s);
        edit = Edit::Editing;
        pending.assign(static_cast<size_t>(Columns()), std::nullopt);
    }
    pending[static_cast<size_t>(column)] = std::move(value);
    return Ok();
}

std::optional<qint64> AdoRecordset::Impl::RowidOf(int storeRow)
{
    if (result.rowidColumn >= 0) {
        const Cell cell = result.store.At(storeRow, result.rowidColumn);
        if (cell.type == CellType::Integer)
            return cell.integer;
    }
    // Without the rowid in the result, the row is the first one holding all its values.
    QStringList conditions;
    std::vector<int> bound;
    for (int i = 0; i < Columns(); ++i) {
        conditions << Quoted(result.columns[static_cast<size_t>(i)].origin) + u" is ?"_s;
        bound.push_back(i);
    }
    const QString sql = u"select rowid from %1.%2 where %3 limit 1"_s.arg(
        Quoted(result.database), Quoted(result.table), conditions.join(u" and "_s));
    data::Statement statement;
    sqlite3* handle = db->Db();
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, statement.Out(), nullptr) !=
        SQLITE_OK) {
        Fail(data::ErrorText(handle));
        return std::nullopt;
    }
    for (size_t i = 0; i < bound.size(); ++i)
        BindCell(statement.Get(), static_cast<int>(i + 1),
                 CopyOf(result.store.At(storeRow, bound[i])));
    if (sqlite3_step(statement.Get()) != SQLITE_ROW) {
        Fail(u"The row cannot be found in its table; it may have been changed or deleted"_s);
        return std::nullopt;
    }
    return sqlite3_column_int64(statement.Get(), 0);
}

std::optional<std::vector<CellValue>> AdoRecordset::Impl::Reread(qint64 rowid)
{
    QStringList names;
    for (const Column& column : result.columns)
        names << Quoted(column.origin);
    const QString sql = u"select %1 from %2.%3 where rowid = ?"_s.arg(
        names.join(u","_s), Quoted(result.database), Quoted(result.table));
    data::Statement statement;
    sqlite3* handle = db->Db();
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, statement.Out(), nullptr) !=
            SQLITE_OK ||
        sqlite3_bind_int64(statement.Get(), 1, rowid) != SQLITE_OK ||
        sqlite3_step(statement.Get()) != SQLITE_ROW) {
        Fail(data::ErrorText(handle));
        return std::nullopt;
    }
    return RowValues(statement.Get(), Columns());
}

bool AdoRecordset::Impl::Update()
{
    if (!Live())
        return Fail(u"Operation is not allowed when the object is closed"_s);
    if (edit == Edit::None)
        return Ok();
    sqlite3* handle = db->Db();
    QStringList names;
    std::vector<const CellValue*> values;
    for (int i = 0; i < Columns(); ++i) {
        if (pending[static_cast<size_t>(i)]) {
            names << Quoted(result.columns[static_cast<size_t>(i)].origin);
            values.push_back(&*pending[static_cast<size_t>(i)]);
        }
    }
    const QString target = Quoted(result.database) + u"."_s + Quoted(result.table);
    std::optional<qint64> rowid;
    QString sql;
    if (edit == Edit::Adding) {
        if (names.isEmpty()) {
            sql = u"insert into %1 default values"_s.arg(target);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << u"?"_s;
            sql = u"insert into %1 (%2) values (%3)"_s.arg(target, names.join(u","_s),
                                                           marks.join(u","_s));
        }
    } else {
        rowid = RowidOf(view[static_cast<size_t>(pos)]);
        if (!rowid)
            return false;
        for (QString& name : names)
            name += u" = ?"_s;
        sql = u"update %1 set %2 where rowid = ?"_s.arg(target, names.join(u","_s));
    }
    data::Statement statement;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, statement.Out(), nullptr) !=
        SQLITE_OK)
        return Fail(data::ErrorText(handle));
    int index = 1;
    for (const CellValue* value : values)
        BindCell(statement.Get(), index++, *value);
    if (rowid)
        sqlite3_bind_int64(statement.Get(), index, *rowid);
    if (sqlite3_step(statement.Get()) != SQLITE_DONE)
        return Fail(data::ErrorText(handle));
    if (edit == Edit::Editing && sqlite3_changes(handle) == 0)
        return Fail(u"The row was changed or deleted by someone else"_s);
    if (!rowid)
        rowid = sqlite3_last_insert_rowid(handle);
    // The table's defaults and type conversions decide what was stored.
    const std::optional<std::vector<CellValue>> stored = Reread(*rowid);
    if (!stored)
        return false;
    if (edit == Edit::Adding) {
        view.push_back(result.store.AppendRow(*stored));
        Position(Count() - 1);
    } else {
        result.store.ReplaceRow(view[static_cast<size_t>(pos)], *stored);
    }
    edit = Edit::None;
    pending.clear();
    return Ok();
}

void AdoRecordset::Impl::RemoveStoreRow(int storeRow)
{
    result.store.RemoveRow(storeRow);
    std::vector<int> kept;
    kept.reserve(view.size());
    for (const int row : view) {
        if (row != storeRow)
            kept.push_back(row > storeRow ? row - 1 : row);
    }
    view.swap(kept);
}

bool AdoRecordset::Impl::DeleteRows(const std::vector<int>& storeRows)
{
    sqlite3* handle = db->Db();
    if (sqlite3_exec(handle, "savepoint recordset_delete", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Fail(data::ErrorText(handle));
    const QString sql =
        u"delete from %1.%2 where rowid = ?"_s.arg(Quoted(result.database), Quoted(result.table));
    for (const int row : storeRows) {
        const std::optional<qint64> rowid = RowidOf(row);
        data::Statement statement;
        bool done = rowid.has_value() &&
                    sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, statement.Out(),
                                       nullptr) == SQLITE_OK &&
                    sqlite3_bind_int64(statement.Get(), 1, *rowid) == SQLITE_OK &&
                    sqlite3_step(statement.Get()) == SQLITE_DONE;
        if (done && sqlite3_changes(handle) == 0)
            done = !Fail(u"The row was deleted by someone else"_s);
        else if (!done && rowid)
            Fail(data::ErrorText(handle));
        if (!done) {
            sqlite3_exec(handle, "rollback to recordset_delete; release recordset_delete", nullptr,
                         nullptr, nullptr);
            return false;
        }
    }
    sqlite3_exec(handle, "release recordset_delete", nullptr, nullptr, nullptr);
    std::vector<int> sorted = storeRows;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (const int row : sorted)
        RemoveStoreRow(row);
    return Ok();
}

// Moving saves a pending edit first, as ADO does; an edit that cannot be saved is dropped
// and the move fails.
bool AdoRecordset::Impl::BeforeMove()
{
    if (!Live())
        return Fail(u"Operation is not allowed when the object is closed"_s);
    if (edit != Edit::None && !Update()) {
        const QString why = error;
        edit = Edit::None;
        pending.clear();
        return Fail(why);
    }
    return true;
}

bool AdoRecordset::Impl::FindFrom(int skip)
{
    if (!Live())
        return Fail(u"Operation is not allowed when the object is closed"_s);
    if (findDirection != 1 && findDirection != -1)
        return Fail(u"The search direction must be 1 or -1"_s);
    QStringList names;
    for (const Column& column : result.columns)
        names << column.name;
    const std::optional<data::Criteria> criteria =
        data::Criteria::Parse(findCriteria, names, error);
    if (!criteria || !BeforeMove())
        return false;
    const int count = Count();
    auto matches = [&](int at) {
        const int row = view[static_cast<size_t>(at)];
        return criteria->Matches([&](int column) { return result.store.At(row, column); });
    };
    if (findDirection == 1) {
        int start = onDeleted ? pos + skip - 1 : pos + skip;
        start = std::max(start, 0);
        for (int at = start; at < count; ++at) {
            if (matches(at)) {
                Position(at);
                return Ok();
            }
        }
        Position(count);
        return false;
    }
    int start = onDeleted ? pos - 1 - (skip > 0 ? skip - 1 : 0) : pos - skip;
    start = std::min(start, count - 1);
    for (int at = start; at >= 0; --at) {
        if (matches(at)) {
            Position(at);
            return Ok();
        }
    }
    Position(-1);
    return false;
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

bool AdoRecordset::AddNew()
{
    if (!d->BeforeMove())
        return false;
    if (d->result.table.isEmpty())
        return d->Fail(u"Rows can only be added to a result drawn from one table"_s);
    d->edit = Impl::Edit::Adding;
    d->pending.assign(static_cast<size_t>(d->Columns()), std::nullopt);
    return d->Ok();
}

bool AdoRecordset::Update()
{
    return d->Update();
}

bool AdoRecordset::Delete(int affect)
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    if (d->result.table.isEmpty())
        return d->Fail(u"Rows can only be deleted from a result drawn from one table"_s);
    const bool adding = d->edit == Impl::Edit::Adding;
    d->edit = Impl::Edit::None;
    d->pending.clear();
    if (affect == 1) {
        if (adding)
            return d->Ok(); // the new row was never stored
        if (!d->OnRow())
            return d->Fail(u"Either BOF or EOF is true, or the current record has been deleted"_s);
        if (!d->DeleteRows({d->view[static_cast<size_t>(d->pos)]}))
            return false;
        d->onDeleted = true;
        return d->Ok();
    }
    if (affect != 2 && affect != 3 && affect != 4)
        return d->Fail(u"Invalid affect value"_s);
    std::vector<int> rows = d->view;
    if (affect != 2) {
        rows.resize(static_cast<size_t>(d->result.store.Rows()));
        for (int i = 0; i < d->result.store.Rows(); ++i)
            rows[static_cast<size_t>(i)] = i;
    }
    if (!d->DeleteRows(rows))
        return false;
    d->Position(0);
    return d->Ok();
}

bool AdoRecordset::SetText(const FieldKey& field, const QString& value)
{
    CellValue cell;
    cell.type = CellType::Text;
    cell.bytes = value.toUtf8();
    return d->Write(field, std::move(cell));
}

bool AdoRecordset::SetNumber(const FieldKey& field, double value)
{
    CellValue cell;
    cell.type = CellType::Real;
    cell.real = value;
    return d->Write(field, std::move(cell));
}

bool AdoRecordset::SetDouble(const FieldKey& field, double value)
{
    return SetNumber(field, value);
}

bool AdoRecordset::SetFloat(const FieldKey& field, float value)
{
    return SetNumber(field, static_cast<double>(value));
}

bool AdoRecordset::SetInteger(const FieldKey& field, int value)
{
    CellValue cell;
    cell.type = CellType::Integer;
    cell.integer = value;
    return d->Write(field, std::move(cell));
}

bool AdoRecordset::SetBool(const FieldKey& field, bool value)
{
    CellValue cell;
    cell.type = CellType::Integer;
    cell.integer = value ? 1 : 0;
    return d->Write(field, std::move(cell));
}

bool AdoRecordset::SetDate(const FieldKey& field, const QDateTime& value)
{
    CellValue cell;
    if (value.isValid()) {
        cell.type = CellType::Text;
        cell.bytes = data::DateTimeText(value).toUtf8();
    }
    return d->Write(field, std::move(cell));
}

bool AdoRecordset::SetBytes(const FieldKey& field, const QByteArray& value)
{
    CellValue cell;
    cell.type = CellType::Blob;
    cell.bytes = value;
    return d->Write(field, std::move(cell));
}

QString AdoRecordset::GetText(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    return cell ? data::CellText(*cell) : QString();
}

double AdoRecordset::GetNumber(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    return cell ? data::CellNumber(*cell).value_or(0.0) : 0.0;
}

double AdoRecordset::GetDouble(const FieldKey& field) const
{
    return GetNumber(field);
}

float AdoRecordset::GetFloat(const FieldKey& field) const
{
    const double value = GetNumber(field);
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

int AdoRecordset::GetInteger(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell)
        return 0;
    if (cell->type == CellType::Integer)
        return cell->integer >= INT_MIN && cell->integer <= INT_MAX
                   ? static_cast<int>(cell->integer)
                   : 0;
    const double truncated = std::trunc(data::CellNumber(*cell).value_or(0.0));
    return truncated >= INT_MIN && truncated <= INT_MAX ? static_cast<int>(truncated) : 0;
}

bool AdoRecordset::GetBool(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    return cell ? data::CellBool(*cell).value_or(false) : false;
}

QDateTime AdoRecordset::GetDate(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell)
        return data::NoDate();
    return data::CellDate(*cell).value_or(data::NoDate());
}

QByteArray AdoRecordset::GetBytes(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell || (cell->type != CellType::Blob && cell->type != CellType::Text))
        return QByteArray();
    return QByteArray(cell->bytes.data(), static_cast<qsizetype>(cell->bytes.size()));
}

namespace {

std::vector<data::FileColumn> FileColumns(const Result& result)
{
    std::vector<data::FileColumn> columns;
    for (const Column& column : result.columns)
        columns.push_back({column.name, column.type, column.definedSize});
    return columns;
}

// The whole file is built in memory first, so what lands on disk is all of it or nothing.
bool SaveTo(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !write(buffer))
        return false;
    buffer.close();
    return WriteFileAtomically(path, bytes);
}

} // namespace

bool AdoRecordset::SaveXml(QIODevice& device) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return data::WriteXmlRowset(device, FileColumns(d->result), d->result.store, d->view);
}

bool AdoRecordset::SaveBinary(QIODevice& device) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return data::WriteBinaryRowset(device, FileColumns(d->result), d->result.store, d->view);
}

bool AdoRecordset::SaveXml(const QString& path) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return SaveTo(path, [this](QIODevice& device) { return SaveXml(device); });
}

bool AdoRecordset::SaveBinary(const QString& path) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return SaveTo(path, [this](QIODevice& device) { return SaveBinary(device); });
}

bool AdoRecordset::MoveFirst()
{
    if (!d->BeforeMove())
        return false;
    if (d->Count() == 0)
        return d->Fail(u"The result has no rows"_s);
    d->Position(0);
    return d->Ok();
}

bool AdoRecordset::MoveLast()
{
    if (!d->BeforeMove())
        return false;
    if (d->Count() == 0)
        return d->Fail(u"The result has no rows"_s);
    d->Position(d->Count() - 1);
    return d->Ok();
}

bool AdoRecordset::MoveNext()
{
    return Move(1);
}

bool AdoRecordset::MovePrevious()
{
    return Move(-1);
}

bool AdoRecordset::Move(int count)
{
    if (!d->BeforeMove())
        return false;
    const int rows = d->Count();
    if (rows == 0)
        return d->Fail(u"The result has no rows"_s);
    int target = 0;
    if (d->onDeleted) {
        if (count == 0)
            return d->Fail(u"The current record has been deleted"_s);
        // The deleted row sat between view[pos - 1] and view[pos].
        target = count > 0 ? d->pos + count - 1 : d->pos + count;
    } else {
        if ((count > 0 && d->pos >= rows) || (count < 0 && d->pos < 0) ||
            (count == 0 && !d->OnRow()))
            return d->Fail(u"Either BOF or EOF is true"_s);
        target = d->pos + count;
    }
    d->Position(std::clamp(target, -1, rows));
    return d->Ok();
}

QString AdoRecordset::FieldName(int index) const
{
    const int column = d->ColumnIndex(index);
    return column < 0 ? QString() : d->result.columns[static_cast<size_t>(column)].name;
}

int AdoRecordset::FieldAttributes(const FieldKey& field) const
{
    const int index = d->ColumnIndex(field);
    if (index < 0)
        return 0;
    const Column& column = d->result.columns[static_cast<size_t>(index)];
    int attributes = 0;
    if (!d->result.table.isEmpty() && !column.origin.isEmpty())
        attributes |= adFldUpdatable;
    switch (column.type) {
    case adInteger:
    case adBigInt:
    case adDouble:
    case adDate:
    case adBoolean:
    case adCurrency:
        attributes |= adFldFixed;
        break;
    case adLongVarWChar:
    case adLongVarBinary:
        attributes |= adFldLong;
        break;
    default:
        break;
    }
    if (!column.notNull && !column.primaryKey)
        attributes |= adFldIsNullable | adFldMayBeNull;
    if (column.primaryKey)
        attributes |= adFldKeyColumn;
    if (index == d->result.rowidColumn)
        attributes |= adFldRowID;
    return attributes;
}

int AdoRecordset::FieldDefinedSize(const FieldKey& field) const
{
    const int index = d->ColumnIndex(field);
    return index < 0 ? 0 : d->result.columns[static_cast<size_t>(index)].definedSize;
}

int AdoRecordset::FieldDefinedSizeAt(const FieldKey& field) const
{
    return FieldDefinedSize(field);
}

int AdoRecordset::FieldActualSize(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell)
        return 0;
    switch (cell->type) {
    case CellType::Null:
        return 0;
    case CellType::Integer:
        return 4;
    case CellType::Real:
        return 8;
    case CellType::Text: // wide characters, as the field type says
        return static_cast<int>(data::CellText(*cell).size() * 2);
    case CellType::Blob:
        return static_cast<int>(cell->bytes.size());
    }
    return 0;
}

int AdoRecordset::FieldType(const FieldKey& field) const
{
    const int index = d->ColumnIndex(field);
    return index < 0 ? 0 : d->result.columns[static_cast<size_t>(index)].type;
}

bool AdoRecordset::FieldMissing(const FieldKey& field) const
{
    return d->ColumnIndex(field) < 0;
}

bool AdoRecordset::Find(const QString& criteria, int direction)
{
    d->findCriteria = criteria;
    d->findDirection = direction;
    return d->FindFrom(0);
}

bool AdoRecordset::FindNext()
{
    return d->FindFrom(1);
}

bool AdoRecordset::SetFilter(const QString& filter)
{
    if (!d->BeforeMove())
        return false;
    std::optional<data::Criteria> criteria;
    if (!filter.trimmed().isEmpty()) {
        QStringList names;
        for (const Column& column : d->result.columns)
            names << column.name;
        criteria = data::Criteria::Parse(filter, names, d->error);
        if (!criteria)
            return false;
    }
    d->view.clear();
    for (int row = 0; row < d->result.store.Rows(); ++row) {
        if (!criteria ||
            criteria->Matches([&](int column) { return d->result.store.At(row, column); }))
            d->view.push_back(row);
    }
    d->filterText = criteria ? filter : QString();
    d->Position(0);
    return d->Ok();
}

bool AdoRecordset::IsOpen() const
{
    return d->Live();
}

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

bool AdoRecordset::IsBof() const
{
    if (!d->Live() || d->edit == Impl::Edit::Adding)
        return false;
    return d->Count() == 0 || (!d->onDeleted && d->pos < 0);
}

bool AdoRecordset::IsEof() const
{
    if (!d->Live() || d->edit == Impl::Edit::Adding)
        return false;
    return d->Count() == 0 || (!d->onDeleted && d->pos >= d->Count());
}

int AdoRecordset::AbsolutePosition() const
{
    if (!d->Live() || d->Count() == 0 || d->edit == Impl::Edit::Adding)
        return adPosUnknown;
    if (d->onDeleted)
        return adPosUnknown;
    if (d->pos < 0)
        return adPosBOF;
    if (d->pos >= d->Count())
        return adPosEOF;
    return d->pos + 1;
}

bool AdoRecordset::Requery()
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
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
