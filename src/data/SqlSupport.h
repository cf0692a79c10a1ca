#pragma once

// Small helpers shared by the connection and the recordset: binding parameter values and
// reading SQLite's error text.

#include "data/ResultStore.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

// Binds the values to the statement's positional parameters, in order: null → NULL,
// text → text (refused when it holds a NUL), QDateTime → its wall clock as
// "yyyy-MM-dd HH:mm:ss", QDate → the same at midnight,
// bool and integers → integer, floating point → real, bytes → blob, anything else → its
// text. The number of values must match the placeholders. With `kept`, texts are bound
// without SQLite copying them: their UTF-8 bytes are added to *kept, which must hold them
// until the statement has run (a statement run for thousands of rows saves a copy of each).
bool BindParameters(sqlite3_stmt* statement, const QVariantList& values, QString& error,
                    std::vector<QByteArray>* kept = nullptr);

// The connection's last error message.
QString ErrorText(sqlite3* db);

// Date-times are wall-clock values without a zone: what is stored, bound and compared is
// the date and time of day as the user sees them. A local QDateTime that falls into a
// daylight-saving gap is invalid to Qt but still carries those fields, so they are used
// whenever both are valid.
bool HasWallClock(const QDateTime& value);
// The text form in which date-times are stored: "yyyy-MM-dd HH:mm:ss" of the fields.
QString DateTimeText(const QDateTime& value);

// SQLite's length() and the width checks built on it stop at a NUL character, so text
// holding one could slip any amount past them: bound text and command text refuse it.
bool HasNul(const QString& text);
QString NulRefusedText();

// An identifier in double quotes, inner quotes doubled.
QString Quoted(const QString& identifier);
// Binds text as UTF-8 (an empty text as '', never NULL); gives SQLite's result code.
int BindText(sqlite3_stmt* statement, int index, const QString& text);
// Binds one stored value to a positional parameter; gives SQLite's result code.
int BindCell(sqlite3_stmt* statement, int index, const CellValue& value);
// One column of the statement's current row; the bytes stay valid until the next step.
Cell ColumnCell(sqlite3_stmt* statement, int column);
// The current row of a statement as values that own their bytes.
std::vector<CellValue> RowValues(sqlite3_stmt* statement, int columns);

// Owns a prepared statement.
class Statement final {
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt** Out() { return &statement_; }
    sqlite3_stmt* Get() const { return statement_; }
    void Reset();

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace data
