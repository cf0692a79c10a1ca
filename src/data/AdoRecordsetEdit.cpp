/*
 * Collects field writes, saves them with SQL, and brings the rows in memory into line with the
 * table. The setters wrap their value in a cell and hand it to Write, which keeps it in pending,
 * one slot per column; Update turns the filled slots into an insert or an update, then reads the
 * stored row back by its rowid. Deletes go to the table first and to the store and view
 * afterwards.
 */
#include "data/AdoRecordsetImpl.h"
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <functional>

// Editing a result drawn from one table: pending values, saving them as an insert or an
// update of the row found by its rowid, and deleting rows in one savepoint.

using namespace Qt::StringLiterals;
using namespace data;

// The value waits in pending until Update. The first write on a current row starts an edit; after
// AddNew the edit is already under way and no current row is needed. Writing a field twice keeps
// the last value.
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
        // An empty slot means the field was not touched and stays out of the SQL; a slot holding a
        // NULL cell sets the field to NULL.
        pending.assign(static_cast<size_t>(Columns()), std::nullopt);
    }
    pending[static_cast<size_t>(column)] = std::move(value);
    return Ok();
}

// Takes a store row, not a position in the view. On nullopt the reason is already in the error
// text.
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
        // The test is "is" because "x = ?" never matches when the bound value is NULL, while "x is
        // ?" does.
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
    // SQLite numbers parameters from 1. The values come from the store, which still holds the row
    // as it was read, not from pending.
    for (size_t i = 0; i < bound.size(); ++i)
        BindCell(statement.Get(), static_cast<int>(i + 1),
                 CopyOf(result.store.At(storeRow, bound[i])));
    if (sqlite3_step(statement.Get()) != SQLITE_ROW) {
        Fail(u"The row cannot be found in its table; it may have been changed or deleted"_s);
        return std::nullopt;
    }
    return sqlite3_column_int64(statement.Get(), 0);
}

// Lists the columns by origin and in result order, so an alias in the query does not matter and
// the values can replace a store row position by position.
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

// With no edit under way this succeeds and does nothing. When SQLite refuses the statement, edit
// and pending are kept, so the caller can correct a field and try again.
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
        // SQLite accepts no empty column list, so a new row with nothing set needs this form.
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
    // Names and values were gathered in one loop, so they line up. With two changed fields the
    // values take parameters 1 and 2, and index is left at 3 for the rowid in the where clause.
    int index = 1;
    for (const CellValue* value : values)
        BindCell(statement.Get(), index++, *value);
    if (rowid)
        sqlite3_bind_int64(statement.Get(), index, *rowid);
    if (sqlite3_step(statement.Get()) != SQLITE_DONE)
        return Fail(data::ErrorText(handle));
    // An update whose where clause finds no row still ends with SQLITE_DONE; the change count is
    // what reveals it.
    if (edit == Edit::Editing && sqlite3_changes(handle) == 0)
        return Fail(u"The row was changed or deleted by someone else"_s);
    if (!rowid)
        rowid = sqlite3_last_insert_rowid(handle);
    // The table's defaults and type conversions decide what was stored.
    const std::optional<std::vector<CellValue>> stored = Reread(*rowid);
    if (!stored)
        return false;
    if (edit == Edit::Adding) {
        // The new row joins the end of the view even if the filter would not let it through, and
        // becomes the current row.
        view.push_back(result.store.AppendRow(*stored));
        Position(Count() - 1);
    } else {
        result.store.ReplaceRow(view[static_cast<size_t>(pos)], *stored);
    }
    edit = Edit::None;
    pending.clear();
    return Ok();
}

// Store rows behind the removed one move down by one, so the view must follow: with view 0, 2, 5,
// removing row 2 leaves 0, 4.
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

// If a row cannot be located or its delete does not run, the earlier deletes are rolled back and
// the rows in memory stay as they were. A savepoint also works inside a transaction that is
// already open, where "begin" would fail. Placing the cursor is left to the caller.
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
            // Rolling back to a savepoint leaves it open, so it has to be released as well. The
            // error text was taken before this, as these statements would replace SQLite's
            // message.
            sqlite3_exec(handle, "rollback to recordset_delete; release recordset_delete", nullptr,
                         nullptr, nullptr);
            return false;
        }
    }
    sqlite3_exec(handle, "release recordset_delete", nullptr, nullptr, nullptr);
    std::vector<int> sorted = storeRows;
    // Highest row first, so a removal does not shift the ones still to come: with rows 1 and 3,
    // removing 1 first would turn 3 into 2.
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
    // Update keeps an edit that SQLite refused; dropping it here prevents the same error from
    // blocking the next move.
    if (edit != Edit::None && !Update()) {
        const QString why = error;
        edit = Edit::None;
        pending.clear();
        return Fail(why);
    }
    return true;
}

// The new row exists only in pending until Update stores it. A second AddNew in a row saves the
// first, with the table's defaults if no field was set.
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

// A pending edit is discarded, not saved. An affect of 2 deletes the rows in the view, 3 and 4
// every row of the store, including those the filter hides.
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
        // The cursor keeps its number: after deleting at position 2, position 2 holds the row that
        // followed. This flag records that the cursor stands on the gap.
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

// The value is bound as text whatever the column is. SQLite's column affinity may convert it, so
// 12 written to an INTEGER column is stored as a number, and Update reads it back that way.
bool AdoRecordset::SetText(const FieldKey& field, const QString& value)
{
    if (data::HasNul(value))
        return d->Fail(data::NulRefusedText());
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

// Widening keeps the float's exact value, so 0.1f is stored as about 0.100000001.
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

// An invalid date-time still goes to Write, so it replaces the old value instead of leaving it.
bool AdoRecordset::SetDate(const FieldKey& field, const QDateTime& value)
{
    CellValue cell;
    if (data::HasWallClock(value)) {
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
