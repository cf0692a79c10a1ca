#pragma once

// Moving rows between a table and a sheet of an Excel workbook (97-2003, or 2007 and later
// when the name ends in .xlsx), for the Excel operations of AdoConnection. The statements come from
// the caller, never from user input.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace data {

// Whether a new workbook at path is written as Excel 2007 and later (its name ends in
// .xlsx) rather than 97-2003.
bool WritesXlsx(const QString& path);
// How many rows under its headings the sheet of a new workbook at path holds: 65,535 in
// Excel 97-2003, 1,048,575 in .xlsx.
qsizetype WorkbookRowLimit(const QString& path);

// Runs the query and writes its rows into a new workbook at path: one sheet, the result's
// column names as headings, date-time columns as date cells, text as text. A text longer
// than a cell holds (32,767 UTF-16 units) is cut there, never inside a character, and
// counted in cutTexts. The file is written through a temporary file renamed into place; an
// existing file is refused and left as it was.
bool ExportQueryToWorkbook(sqlite3* db, const QString& query, const QString& sheetName,
                           const QString& path, QString& error, int* cutTexts = nullptr);

// Where the rows of a sheet go.
struct SheetImport {
    QString table;
    // Table columns to fill; without them every column, by position, unchecked.
    std::optional<QStringList> columns;
    // The heading that feeds each table column, by position.
    QStringList sheetColumns;
    // Follows "select <columns> from <table> " in the NOT EXISTS test of each sheet row;
    // the sheet row is "ek" there, for example "where xm=ek.姓名".
    QString trailingClause;
    QString sheetName;
};

// Appends the rows of the sheet to the table, all or nothing. The sheet is loaded into a
// temporary table whose columns carry its headings and which is named "ek" in the
// statement. Each cell keeps its value: in a text column a number becomes its plain
// decimal text and a date its date text, a date-time column takes dates (and date texts),
// other columns take the value as it is. Rows go in one by one in sheet order, so a name
// that appears twice in the sheet is skipped the second time just as one already present.
// False when the file cannot be read, the sheet or a heading is missing, or a value does
// not fit its column; the table is then unchanged.
bool ImportWorkbookSheet(sqlite3* db, const QString& path, const SheetImport& import,
                         QString& error);

// A worksheet as texts: its rows that hold anything, each cell as a text column takes it
// (a number as its plain decimal text, a date as its date text, nothing as an empty text).
struct SheetTexts {
    QString name;
    std::vector<QStringList> rows;
};

// The worksheets of the workbook at path (either Excel, whatever the name says), in tab
// order. Nothing when the file cannot be read or is no workbook this reader takes (damaged,
// too large, another format); error then says why.
std::optional<std::vector<SheetTexts>> ReadWorkbookTexts(const QString& path, QString& error);

} // namespace data
