/*
 * Carries values between Qt and SQLite, with helpers for date text, identifier quoting and error
 * text. BindParameters checks a whole value list and lets BindOne choose the SQLite type of each
 * QVariant; BindCell and ColumnCell do the same for the typed cells of a ResultStore. Dates travel
 * as text made by DateTimeText. ColumnCell returns views into SQLite's memory, and RowValues
 * copies them so that a row outlives the next step.
 */
#include "data/SqlSupport.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QDateTime>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace data {

bool HasWallClock(const QDateTime& value)
{
    // Looks at the date and the time separately, as QDateTime::isValid can also be false for a
    // local time that a clock change skips.
    return value.date().isValid() && value.time().isValid();
}

QString DateTimeText(const QDateTime& value)
{
    if (!HasWallClock(value))
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    if (date.year() < 1 || date.year() > 9999) // Qt's own spelling of an unusual year
        return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss"_s);
    // Imports and exports write a date for each row; Qt's format parser is most of that time.
    char text[20];
    // Zero padding gives 19 characters, as in "2024-03-05 07:08:09", plus the closing NUL that
    // fills the buffer. The fixed width makes text order equal to time order.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                  date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, 19);
}

bool HasNul(const QString& text)
{
    return text.contains(QChar(0));
}

QString NulRefusedText()
{
    return u"Text cannot contain the character U+0000"_s;
}

QString ErrorText(sqlite3* db)
{
    return db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : u"not connected"_s;
}

QString Quoted(const QString& identifier)
{
    QString quoted = identifier;
    // Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b".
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may go away after the call. An
        // empty value binds as an empty text, not NULL, because constData() is not null.
        return sqlite3_bind_text(statement, index, value.bytes.constData(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    case CellType::Blob:
        return sqlite3_bind_blob(statement, index, value.bytes.constData(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    }
    // Reached only when type holds a number outside the enum.
    return SQLITE_MISUSE;
}

// Text and blob bytes belong to the statement and are valid only until it is stepped, reset or
// finalized; use CopyOf to keep them longer.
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
    // SQLITE_NULL ends here and leaves the cell as it was made, which is Null.
    default:
        break;
    }
    return cell;
}

std::vector<CellValue> RowValues(sqlite3_stmt* statement, int columns)
{
    std::vector<CellValue> values(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        values[static_cast<size_t>(i)] = CopyOf(ColumnCell(statement, i));
    return values;
}

int BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // constData() is never null, so an empty text binds as '' rather than NULL.
    return sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT);
}

// With kept, a text's UTF-8 bytes are stored there and SQLite gets only a pointer to them, which
// saves a copy. The caller must then keep that list, unchanged, until the statement is finalized
// or its parameters are bound anew. Values of other types do not use kept.
static int BindOne(sqlite3_stmt* statement, int index, const QVariant& value,
                   std::vector<QByteArray>* kept)
{
    // In Qt 6 a variant that holds a null QString is not itself null, so it passes this test and
    // binds as ''.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QString:
        if (kept != nullptr) {
            const QByteArray& bytes = kept->emplace_back(value.toString().toUtf8());
            return sqlite3_bind_text(statement, index, bytes.constData(),
                                     static_cast<int>(bytes.size()), SQLITE_STATIC);
        }
        return BindText(statement, index, value.toString());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return HasWallClock(dateTime) ? BindText(statement, index, DateTimeText(dateTime))
                                      : sqlite3_bind_null(statement, index);
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // A plain date is given midnight, for example "2024-03-05 00:00:00", so that it has the
        // same form as a date-time.
        return date.isValid()
                   ? BindText(statement, index, DateTimeText(QDateTime(date, QTime(0, 0))))
                   : sqlite3_bind_null(statement, index);
    }
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // SQLite integers are signed 64-bit. A number above 9223372036854775807 is bound as a
        // real, which loses its lowest digits but does not turn negative.
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return sqlite3_bind_double(statement, index, static_cast<double>(number));
        return sqlite3_bind_int64(statement, index, static_cast<qint64>(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // Types not listed above are bound as whatever text QVariant makes of them.
    default:
        return BindText(statement, index, value.toString());
    }
}

bool BindParameters(sqlite3_stmt* statement, const QVariantList& values, QString& error,
                    std::vector<QByteArray>* kept)
{
    // This is the highest parameter number, not the number of marks: a statement that uses ?1
    // twice expects one value.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != values.size()) {
        error = u"The statement has %1 parameter(s) but %2 value(s) were given"_s.arg(expected).arg(
            values.size());
        return false;
    }
    // At most one entry is added per value, so the list grows no more than once here.
    if (kept != nullptr)
        kept->reserve(kept->size() + std::size_t(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // Byte arrays are bound as blobs, where a zero byte is ordinary data. In a text, SQL
        // functions such as length() would stop at it, so texts that hold one are refused.
        const bool binary = value.typeId() == QMetaType::QByteArray;
        if (!binary && value.isValid() && !value.isNull() && HasNul(value.toString())) {
            error = NulRefusedText();
            return false;
        }
        // SQLite numbers parameters from 1. When a value fails, those before it stay bound, so the
        // statement should not be run after a false result.
        if (BindOne(statement, i + 1, value, kept) != SQLITE_OK) {
            error = ErrorText(sqlite3_db_handle(statement));
            return false;
        }
    }
    return true;
}

Statement::~Statement()
{
    Reset();
}

void Statement::Reset()
{
    // The result of sqlite3_finalize is not needed, as it only repeats the error of the last step.
    // Clearing the pointer makes a second Reset, or the destructor after it, do nothing.
    if (statement_ != nullptr)
        sqlite3_finalize(statement_);
    statement_ = nullptr;
}

} // namespace data
