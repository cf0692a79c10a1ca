/*
 * Field reads go through CurrentCell, which resolves the key with ColumnIndex, prefers a value
 * from the pending edit and otherwise takes the cell from the store row at view[pos]. The moves
 * ask BeforeMove for leave, work out a target and set it with Position; the position queries turn
 * pos, onDeleted and the edit mode into ADO's terms. ColumnIndex starts with Live, which resets
 * the recordset once its connection has closed, so even a const getter can drop the result. A
 * missing field or row gives a neutral value such as 0 or an empty string, and CurrentCell leaves
 * the reason in error.
 */
#include "data/AdoRecordsetImpl.h"
#include "data/CellConvert.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

// Moving over the rows, reading field values with their fixed conversions, and what the
// fields say about themselves.

using namespace Qt::StringLiterals;
using namespace data;

int AdoRecordset::Impl::ColumnIndex(const FieldKey& key)
{
    if (!Live())
        return -1;
    if (key.ByIndex())
        return key.Index() >= 0 && key.Index() < Columns() ? key.Index() : -1;
    // A UTF-8 key is compared with each column's utf8Name first, so an exact hit needs no QString;
    // with duplicate names the lowest index wins. A miss is not final: it falls through to the
    // hashes, where a name in another case can still match.
    if (const char* utf8 = key.Utf8()) {
        for (int i = 0; i < Columns(); ++i) {
            if (std::strcmp(result.columns[static_cast<size_t>(i)].utf8Name.constData(), utf8) == 0)
                return i;
        }
    }
    const QString name = key.Name();
    auto exact = result.byName.constFind(name);
    if (exact != result.byName.constEnd())
        return exact.value();
    // Exact spelling has gone first so that columns "ID" and "id" stay apart; a key "Id" matches
    // neither and settles for the index kept under "id".
    return result.byLowerName.value(name.toLower(), -1);
}

std::optional<Cell> AdoRecordset::Impl::CurrentCell(const FieldKey& key)
{
    const int column = ColumnIndex(key);
    if (column < 0) {
        error = u"Item cannot be found in the collection"_s;
        return std::nullopt;
    }
    // An unsaved value wins over the stored one. This comes before the row check, so a row being
    // added can be read even when pos is on no row.
    if (edit != Edit::None && pending[static_cast<size_t>(column)])
        return ViewOf(*pending[static_cast<size_t>(column)]);
    // Columns of a new row that are not yet set give a default Cell; without this the read would
    // go on to the store row at pos, or fail where there is none.
    if (edit == Edit::Adding)
        return Cell();
    if (!OnRow()) {
        error = u"Either BOF or EOF is true, or the current record has been deleted"_s;
        return std::nullopt;
    }
    return result.store.At(view[static_cast<size_t>(pos)], column);
}

QString AdoRecordset::GetText(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    return cell ? data::CellText(*cell) : QString();
}

bool AdoRecordset::AppendUtf8(int field, std::string& out) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell || cell->type == CellType::Null)
        return false;
    // Text cells already hold UTF-8 and are appended as they are; other types go through CellText.
    // Empty text returns true and adds nothing, while NULL and a missing field return false.
    if (cell->type == CellType::Text)
        out.append(cell->bytes);
    else
        out.append(data::CellText(*cell).toStdString());
    return true;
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
    // The range is tested before the cast because a double beyond FLT_MAX has no float value; 1e39
    // gives 0. NaN fails the comparison and gives 0 as well.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

int AdoRecordset::GetInteger(const FieldKey& field) const
{
    const std::optional<Cell> cell = d->CurrentCell(field);
    if (!cell)
        return 0;
    // Integers are range-checked in 64 bits, without a detour through double; 3000000000 does not
    // fit an int and gives 0 rather than a wrapped value.
    if (cell->type == CellType::Integer)
        return cell->integer >= INT_MIN && cell->integer <= INT_MAX
                   ? static_cast<int>(cell->integer)
                   : 0;
    // Reals and numeric text lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The
    // test follows the truncation, so 2147483647.5 still fits.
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
    // The cell's bytes are only a view, so they are copied here and the result can outlive the
    // row, the edit and the recordset.
    return QByteArray(cell->bytes.data(), static_cast<qsizetype>(cell->bytes.size()));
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
    // After a deletion the cursor stands in a gap, so a step forward lands on view[pos] itself.
    // With pos 2, Move(1) goes to 2, Move(3) to 4 and Move(-1) to 1.
    if (d->onDeleted) {
        if (count == 0)
            return d->Fail(u"The current record has been deleted"_s);
        // The deleted row sat between view[pos - 1] and view[pos].
        target = count > 0 ? d->pos + count - 1 : d->pos + count;
    } else {
        // Stepping onto BOF or EOF succeeds; going further the same way from there fails, while
        // turning back is allowed. Move(0) needs a current row.
        if ((count > 0 && d->pos >= rows) || (count < 0 && d->pos < 0) ||
            (count == 0 && !d->OnRow()))
            return d->Fail(u"Either BOF or EOF is true"_s);
        target = d->pos + count;
    }
    // A long jump stops at the end markers: in 3 rows, Move(5) from index 1 aims at 6 and ends at
    // 3, which is EOF. Position also clears onDeleted, so the gap is left behind.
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
    // Updatable needs a single source table and a real column of it; expressions have an empty
    // origin. A rowid primary key of type adInteger in such a result adds up to 0x4 + 0x10 + 0x100
    // + 0x8000 = 0x8114.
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
        // Counts UTF-16 units at two bytes each, not the stored UTF-8 length: "abc" gives 6.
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

bool AdoRecordset::IsBof() const
{
    if (!d->Live() || d->edit == Impl::Edit::Adding)
        return false;
    // An empty result is at BOF and EOF at once. After a deletion that leaves other rows it is at
    // neither, even when pos is 0 or equals the count.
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
    // Positions count from 1 within the filtered view, not the store, so view[0] is 1.
    return d->pos + 1;
}
