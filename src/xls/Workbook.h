#pragma once

// Excel workbooks, 97-2003 (.xls) and 2007 (.xlsx): what a reader finds in them and what
// the writer puts into one. The bytes travel through a QIODevice, so tests feed buffers.

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace xls {

// One cell as the reader finds it.
struct Cell {
    enum class Kind : quint8 { Empty, Text, Number, Date, Boolean, Error };
    Kind kind = Kind::Empty;
    // Number and Date (the day serial of the workbook's date system), Boolean (0 or 1),
    // Error (Excel's error code).
    double number = 0;
    QString text; // Text only
};

struct Sheet {
    QString name;
    // rows[row][column]; rows may differ in length, and a missing cell is empty.
    std::vector<std::vector<Cell>> rows;

    const Cell& At(qsizetype row, qsizetype column) const;
    void Set(qsizetype row, qsizetype column, Cell cell);
};

struct Workbook {
    bool date1904 = false;     // the Macintosh date system: serial 0 is 1904-01-01
    std::vector<Sheet> sheets; // worksheets in tab order; chart and macro sheets are left out

    // Excel compares sheet names without regard to case.
    const Sheet* FindSheet(const QString& name) const;
    // The moment a Date cell stands for; invalid for any other cell.
    QDateTime DateOf(const Cell& cell) const;
};

// Reads a BIFF8 workbook. Nothing when the bytes are not one (empty, truncated, another
// format, an older Excel version, encrypted); error then says why.
std::optional<Workbook> ReadWorkbook(QIODevice& device, QString* error = nullptr);
std::optional<Workbook> ReadWorkbook(const QByteArray& bytes, QString* error = nullptr);

// A value to write: nothing (an empty cell), text, a number or a date-time. A date-time
// that Excel cannot show as a date (before 1900 or after 9999) is written as its text.
using Value = std::variant<std::monostate, QString, double, QDateTime>;

struct SheetToWrite {
    QString name;
    QStringList headings;                 // the first row, as text
    std::vector<std::vector<Value>> rows; // the rows under the headings
};

// The longest text one cell holds in Excel.
inline constexpr qsizetype kMaxCellText = 32767;

// Writes a workbook of one sheet. False, with nothing written, when the sheet cannot be
// written: an invalid sheet name, more rows or columns than a sheet holds, a text longer
// than a cell holds. The device may have received part of the bytes when writing to it
// fails.
bool WriteWorkbook(QIODevice& device, const SheetToWrite& sheet, QString* error = nullptr);
QByteArray WorkbookBytes(const SheetToWrite& sheet, QString* error = nullptr);

// Excel 2007 and later workbooks (.xlsx, Office Open XML in a zip file): worksheets with
// shared and inline strings, numbers, booleans, errors, the cached values of formulas, and
// dates by the number formats of their styles. Nothing when the bytes are not one.
std::optional<Workbook> ReadXlsxWorkbook(const QByteArray& bytes, QString* error = nullptr);
// Either kind, told apart by the first bytes.
std::optional<Workbook> ReadAnyWorkbook(const QByteArray& bytes, QString* error = nullptr);

// The same sheet as WorkbookBytes writes, with the same cell types and formats, as an .xlsx
// workbook; empty when it cannot be written (an invalid sheet name, a text longer than a
// cell holds).
QByteArray XlsxWorkbookBytes(const SheetToWrite& sheet, QString* error = nullptr);

} // namespace xls
