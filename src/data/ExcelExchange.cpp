#include "data/ExcelExchange.h"

#include "base/AtomicFile.h"
#include "data/CellConvert.h"
#include "data/SqlSupport.h"
#include "xls/SerialDate.h"
#include "xls/Workbook.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace data {

namespace {

enum class ColumnKind { Text, Date, Other };

ColumnKind KindOfDeclaredType(const char* declared)
{
    const QString type = QString::fromUtf8(declared).toUpper();
    if (type.contains(u"DATE"_s) || type.contains(u"TIME"_s))
        return ColumnKind::Date;
    if (type.contains(u"CHAR"_s) || type.contains(u"TEXT"_s) || type.contains(u"CLOB"_s))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

// A column name as a caller writes it ("[time]", "xm") as the name itself.
QString BareName(const QString& column)
{
    const QString name = column.trimmed();
    if (name.size() >= 2 && ((name.startsWith(u'[') && name.endsWith(u']')) ||
                             (name.startsWith(u'"') && name.endsWith(u'"')) ||
                             (name.startsWith(u'`') && name.endsWith(u'`'))))
        return name.mid(1, name.size() - 2);
    return name;
}

// A number as people write it: 13800138000, not 1.38e10; 32, not 32.0.
QString PlainNumber(double value)
{
    if (value == 0)
        return u"0"_s;
    if (std::trunc(value) == value && std::fabs(value) < 9.007199254740992e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// A date as text: the date alone at midnight, the time alone for a bare time of day.
QString MomentText(const QDateTime& moment, double serial)
{
    if (serial < 1)
        return moment.toString(u"HH:mm:ss"_s);
    if (moment.time().msecsSinceStartOfDay() == 0)
        return moment.toString(u"yyyy-MM-dd"_s);
    return DateTimeText(moment);
}

// ---- export ----

QString StoredText(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return PlainNumber(sqlite3_column_double(statement, column));
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    }
}

xls::Value ExportValue(sqlite3_stmt* statement, int column, ColumnKind kind)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL || type == SQLITE_BLOB)
        return std::monostate{};
    if (kind == ColumnKind::Date) {
        if (const std::optional<QDateTime> moment = CellDate(ColumnCell(statement, column))) {
            if (moment->date().year() < 1900)
                return std::monostate{}; // the program's "no date"
            return *moment;
        }
        return StoredText(statement, column); // not a date: keep what is there
    }
    if (kind == ColumnKind::Other && type == SQLITE_INTEGER) {
        const qint64 number = sqlite3_column_int64(statement, column);
        // A double holds integers exactly up to 2^53; beyond, the digits go as text.
        if (std::llabs(number) <= (qint64(1) << 53))
            return static_cast<double>(number);
        return QString::number(number);
    }
    if (kind == ColumnKind::Other && type == SQLITE_FLOAT)
        return sqlite3_column_double(statement, column);
    return StoredText(statement, column);
}

// ---- import ----

struct SheetColumn {
    qsizetype source = 0; // column in the sheet
    QString name;
    ColumnKind kind = ColumnKind::Other;
};

// A cell as a text column keeps it: a number as its plain decimal text, a date as its date
// text, nothing as an empty text.
QString CellAsText(const xls::Workbook& workbook, const xls::Cell& cell)
{
    switch (cell.kind) {
    case xls::Cell::Kind::Text:
        return cell.text;
    case xls::Cell::Kind::Number:
        return PlainNumber(cell.number);
    case xls::Cell::Kind::Date:
        return MomentText(workbook.DateOf(cell), cell.number);
    case xls::Cell::Kind::Boolean:
        return cell.number != 0 ? u"TRUE"_s : u"FALSE"_s;
    default:
        return QString();
    }
}

// The text of a heading cell, as Jet names a column without one.
QString HeadingText(const xls::Workbook& workbook, const xls::Cell& cell, qsizetype column)
{
    const QString text = CellAsText(workbook, cell).trimmed();
    return text.isEmpty() ? u"F"_s + QString::number(column + 1) : text;
}

bool IsBlank(const xls::Cell& cell)
{
    return cell.kind == xls::Cell::Kind::Empty ||
           (cell.kind == xls::Cell::Kind::Text && cell.text.isEmpty());
}

// Binds a cell as the value its column takes; false when it does not fit. A text is bound
// from `bytes` without a copy (SQLITE_STATIC), so `bytes` must outlive the row's step.
bool BindCell(sqlite3_stmt* statement, int index, const xls::Workbook& workbook,
              const xls::Cell& cell, ColumnKind kind, QByteArray& bytes)
{
    using Kind = xls::Cell::Kind;
    // constData() is never null, so an empty text binds as '' rather than NULL.
    const auto bindText = [&](const QString& text) {
        bytes = text.toUtf8();
        return sqlite3_bind_text(statement, index, bytes.constData(),
                                 static_cast<int>(bytes.size()), SQLITE_STATIC);
    };
    int rc = SQLITE_OK;
    switch (kind) {
    case ColumnKind::Text: // the program keeps an empty text, never a null
        rc = bindText(CellAsText(workbook, cell));
        break;
    case ColumnKind::Date:
        switch (cell.kind) {
        case Kind::Date:
            rc = bindText(DateTimeText(workbook.DateOf(cell)));
            break;
        case Kind::Number: {
            const QDateTime moment = xls::MomentOf(cell.number, workbook.date1904);
            if (!moment.isValid())
                return false;
            rc = bindText(DateTimeText(moment));
            break;
        }
        case Kind::Text: {
            if (cell.text.trimmed().isEmpty()) {
                rc = sqlite3_bind_null(statement, index);
                break;
            }
            bytes = cell.text.toUtf8();
            Cell text{CellType::Text, 0, 0,
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
            const std::optional<QDateTime> moment = CellDate(text);
            if (!moment)
                return false;
            rc = bindText(DateTimeText(*moment));
            break;
        }
        case Kind::Boolean:
            return false;
        default:
            rc = sqlite3_bind_null(statement, index);
            break;
        }
        break;
    case ColumnKind::Other:
        switch (cell.kind) {
        case Kind::Text:
            rc = bindText(cell.text);
            break;
        case Kind::Number:
            if (std::trunc(cell.number) == cell.number && std::fabs(cell.number) < 9.2e18)
                rc = sqlite3_bind_int64(statement, index, static_cast<qint64>(cell.number));
            else
                rc = sqlite3_bind_double(statement, index, cell.number);
            break;
        case Kind::Date:
            rc = bindText(DateTimeText(workbook.DateOf(cell)));
            break;
        case Kind::Boolean:
            rc = sqlite3_bind_int(statement, index, cell.number != 0 ? 1 : 0);
            break;
        default:
            rc = sqlite3_bind_null(statement, index);
            break;
        }
        break;
    }
    return rc == SQLITE_OK;
}

bool Run(sqlite3* db, const QString& sql, QString& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? QString::fromUtf8(message) : ErrorText(db);
    sqlite3_free(message);
    return false;
}

bool Prepare(sqlite3* db, const QString& sql, Statement& statement, QString& error)
{
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, statement.Out(), nullptr) == SQLITE_OK)
        return true;
    error = ErrorText(db);
    return false;
}

// The declared types of the table's columns, by lower-case name, in table order.
bool TableColumns(sqlite3* db, const QString& table,
                  std::vector<std::pair<QString, ColumnKind>>& out, QString& error)
{
    Statement statement;
    if (!Prepare(db, u"pragma table_info("_s + Quoted(BareName(table)) + u')', statement, error))
        return false;
    while (sqlite3_step(statement.Get()) == SQLITE_ROW)
        out.emplace_back(QString::fromUtf8(
                             reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 1)))
                             .toLower(),
                         KindOfDeclaredType(reinterpret_cast<const char*>(
                             sqlite3_column_text(statement.Get(), 2))));
    if (out.empty()) {
        error = u"No table "_s + table;
        return false;
    }
    return true;
}

const QString kSavepoint = u"hzvtxl_excel_import"_s;

// The statement that adds one sheet row, given as parameters under the sheet's headings as
// the row "ek" (the name the trailing clause uses). The values keep the types they are bound
// with until the table's columns take them, as a sheet column has no type of its own.
QString RowInsertSql(const SheetImport& import, const std::vector<SheetColumn>& columns)
{
    QStringList values;
    for (std::size_t i = 0; i < columns.size(); ++i)
        values.append(u'?' + QString::number(i + 1) + u" as "_s + Quoted(columns[i].name));
    const QString row = u"(select "_s + values.join(u',') + u") as ek"_s;
    if (!import.columns)
        return u"insert into "_s + import.table + u" select * from "_s + row;
    QStringList sheetColumns;
    for (const QString& heading : import.sheetColumns)
        sheetColumns.append(Quoted(BareName(heading)));
    const QString tableColumns = import.columns->join(u',');
    // "or fail": a refused row ends the import, which rolls everything back itself, so
    // SQLite need not journal every row's statement (each journalled page would be
    // encrypted once more).
    return u"insert or fail into "_s + import.table + u" ("_s + tableColumns + u") select "_s +
           sheetColumns.join(u',') + u" from "_s + row + u" where not exists (select "_s +
           tableColumns + u" from "_s + import.table + u' ' + import.trailingClause + u" )"_s;
}

// Adds the sheet's rows below the headings one at a time, so the trailing clause sees the
// rows this import has already added.
bool AppendSheetRows(sqlite3* db, const xls::Workbook& workbook, const xls::Sheet& sheet,
                     const std::vector<SheetColumn>& columns, qsizetype headingRow,
                     const SheetImport& import, QString& error)
{
    Statement insert;
    if (!Prepare(db, RowInsertSql(import, columns), insert, error))
        return false;
    std::vector<QByteArray> texts(columns.size()); // the row's texts, bound in place
    // A value its column cannot take is reported before a row the table refuses, wherever
    // the two lie in the sheet: after a refused row the rest are only checked.
    QString refused;
    for (qsizetype row = headingRow + 1; row < qsizetype(sheet.rows.size()); ++row) {
        const bool blank = std::all_of(columns.begin(), columns.end(), [&](const SheetColumn& c) {
            return IsBlank(sheet.At(row, c.source));
        });
        if (blank)
            continue; // an empty row is no contact
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!BindCell(insert.Get(), static_cast<int>(i + 1), workbook,
                          sheet.At(row, columns[i].source), columns[i].kind, texts[i])) {
                error = u"Row %1 of the sheet holds a value its column cannot take"_s.arg(row + 1);
                return false;
            }
        }
        if (!refused.isEmpty())
            continue;
        if (sqlite3_step(insert.Get()) != SQLITE_DONE)
            refused = ErrorText(db);
        sqlite3_reset(insert.Get());
    }
    error = refused;
    return refused.isEmpty();
}

} // namespace

bool WritesXlsx(const QString& path)
{
    return path.endsWith(u".xlsx"_s, Qt::CaseInsensitive);
}

qsizetype WorkbookRowLimit(const QString& path)
{
    return WritesXlsx(path) ? 1'048'575 : 65'535;
}

bool ExportQueryToWorkbook(sqlite3* db, const QString& query, const QString& sheetName,
                           const QString& path, QString& error, int* cutTexts)
{
    if (cutTexts != nullptr)
        *cutTexts = 0;
    if (QFileInfo::exists(path)) {
        error = u"The workbook exists already"_s;
        return false;
    }
    Statement statement;
    if (!Prepare(db, query, statement, error))
        return false;
    const int columnCount = sqlite3_column_count(statement.Get());
    xls::SheetToWrite sheet;
    sheet.name = sheetName;
    std::vector<ColumnKind> kinds;
    for (int i = 0; i < columnCount; ++i) {
        sheet.headings.append(QString::fromUtf8(sqlite3_column_name(statement.Get(), i)));
        const char* declared = sqlite3_column_decltype(statement.Get(), i);
        kinds.push_back(declared != nullptr ? KindOfDeclaredType(declared) : ColumnKind::Other);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        std::vector<xls::Value> row;
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            xls::Value value = ExportValue(statement.Get(), i, kinds[static_cast<std::size_t>(i)]);
            if (auto* text = std::get_if<QString>(&value);
                text && text->size() > xls::kMaxCellText) {
                // No cell holds more, and a workbook without the row would lose all of it.
                const bool splitsPair = text->at(xls::kMaxCellText - 1).isHighSurrogate();
                text->truncate(xls::kMaxCellText - (splitsPair ? 1 : 0));
                if (cutTexts != nullptr)
                    ++*cutTexts;
            }
            row.push_back(std::move(value));
        }
        sheet.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        error = ErrorText(db);
        return false;
    }
    const QByteArray bytes = WritesXlsx(path) ? xls::XlsxWorkbookBytes(sheet, &error)
                                              : xls::WorkbookBytes(sheet, &error);
    if (bytes.isEmpty())
        return false;
    if (!WriteFileAtomically(path, bytes)) {
        error = u"The workbook cannot be written"_s;
        return false;
    }
    return true;
}

std::optional<std::vector<SheetTexts>> ReadWorkbookTexts(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"The workbook cannot be opened"_s;
        return std::nullopt;
    }
    const std::optional<xls::Workbook> workbook = xls::ReadAnyWorkbook(file.readAll(), &error);
    if (!workbook)
        return std::nullopt;
    std::vector<SheetTexts> sheets;
    sheets.reserve(workbook->sheets.size());
    for (const xls::Sheet& sheet : workbook->sheets) {
        SheetTexts texts{sheet.name, {}};
        for (const std::vector<xls::Cell>& row : sheet.rows) {
            if (std::all_of(row.begin(), row.end(), IsBlank))
                continue;
            QStringList cells;
            cells.reserve(qsizetype(row.size()));
            for (const xls::Cell& cell : row)
                cells.append(CellAsText(*workbook, cell));
            texts.rows.push_back(std::move(cells));
        }
        sheets.push_back(std::move(texts));
    }
    return sheets;
}

bool ImportWorkbookSheet(sqlite3* db, const QString& path, const SheetImport& import,
                         QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"The workbook cannot be opened"_s;
        return false;
    }
    // Either Excel, whatever the name says.
    const std::optional<xls::Workbook> workbook = xls::ReadAnyWorkbook(file.readAll(), &error);
    if (!workbook)
        return false;
    const xls::Sheet* sheet = workbook->FindSheet(import.sheetName);
    if (sheet == nullptr) {
        error = u"The workbook has no sheet "_s + import.sheetName;
        return false;
    }
    qsizetype headingRow = 0;
    while (headingRow < qsizetype(sheet->rows.size()) &&
           std::all_of(sheet->rows[headingRow].begin(), sheet->rows[headingRow].end(), IsBlank))
        ++headingRow;
    if (headingRow == qsizetype(sheet->rows.size())) {
        error = u"The sheet is empty"_s;
        return false;
    }

    std::vector<std::pair<QString, ColumnKind>> tableColumns;
    if (!TableColumns(db, import.table, tableColumns, error))
        return false;
    QHash<QString, ColumnKind> kindByName;
    for (const auto& [name, kind] : tableColumns)
        kindByName.insert(name, kind);

    // The sheet's columns under their headings; a heading that comes again is left out.
    std::vector<SheetColumn> columns;
    QHash<QString, bool> seen;
    const std::vector<xls::Cell>& headings = sheet->rows[headingRow];
    for (qsizetype c = 0; c < qsizetype(headings.size()); ++c) {
        const QString name = HeadingText(*workbook, headings[c], c);
        if (seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower(), true);
        SheetColumn column{c, name, ColumnKind::Other};
        if (import.columns) {
            for (qsizetype n = 0; n < import.sheetColumns.size() && n < import.columns->size(); ++n)
                if (BareName(import.sheetColumns[n]).compare(name, Qt::CaseInsensitive) == 0) {
                    column.kind = kindByName.value(BareName(import.columns->at(n)).toLower(),
                                                   ColumnKind::Other);
                    break;
                }
        } else if (columns.size() < tableColumns.size()) {
            column.kind = tableColumns[columns.size()].second;
        }
        columns.push_back(std::move(column));
    }

    if (import.columns) {
        for (const QString& wanted : import.sheetColumns) {
            const QString name = BareName(wanted).toLower();
            if (!seen.contains(name)) {
                error = u"The sheet has no column "_s + wanted;
                return false;
            }
        }
    }

    if (!Run(db, u"savepoint "_s + kSavepoint, error))
        return false;
    if (AppendSheetRows(db, *workbook, *sheet, columns, headingRow, import, error))
        return Run(db, u"release "_s + kSavepoint, error);
    QString ignored;
    Run(db, u"rollback to "_s + kSavepoint, ignored);
    Run(db, u"release "_s + kSavepoint, ignored);
    return false;
}

} // namespace data
