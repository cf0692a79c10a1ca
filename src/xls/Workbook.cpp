/*
 * Joins the two layers of an .xls file: reading takes the workbook stream out of the compound file
 * and then parses its records, while writing builds the records first and then wraps them. The
 * device versions check the device and move bytes to or from the in-memory ones. Inner steps
 * report failure into a local string, which SetError passes on if the caller gave a place for it.
 */
#include "xls/Workbook.h"

#include "xls/BiffReader.h"
#include "xls/BiffWriter.h"
#include "xls/CompoundFile.h"
#include "xls/SerialDate.h"

using namespace Qt::StringLiterals;

namespace xls {

namespace {

const QString kWorkbookStream = u"Workbook"_s;
const QString kOlderBookStream = u"Book"_s; // Excel 5 and 95

void SetError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

const Cell& Sheet::At(qsizetype row, qsizetype column) const
{
    // One shared empty cell answers for positions outside the rows, so short rows need no padding.
    static const Cell empty;
    if (row < 0 || column < 0 || row >= qsizetype(rows.size()) ||
        column >= qsizetype(rows[row].size()))
        return empty;
    return rows[row][column];
}

void Sheet::Set(qsizetype row, qsizetype column, Cell cell)
{
    // Grows only as needed: setting row 2, column 3 of an empty sheet gives three rows, the first
    // two without cells, the third with four.
    if (row >= qsizetype(rows.size()))
        rows.resize(row + 1);
    std::vector<Cell>& cells = rows[row];
    if (column >= qsizetype(cells.size()))
        cells.resize(column + 1);
    cells[column] = std::move(cell);
}

const Sheet* Workbook::FindSheet(const QString& name) const
{
    for (const Sheet& sheet : sheets)
        if (sheet.name.compare(name, Qt::CaseInsensitive) == 0)
            return &sheet;
    return nullptr;
}

QDateTime Workbook::DateOf(const Cell& cell) const
{
    if (cell.kind != Cell::Kind::Date)
        return {};
    return MomentOf(cell.number, date1904);
}

std::optional<Workbook> ReadWorkbook(const QByteArray& bytes, QString* error)
{
    QString why;
    const std::optional<QByteArray> stream = ReadCompoundStream(bytes, kWorkbookStream, why);
    if (!stream) {
        // Opens the bytes a second time just to give a better reason; otherwise the first
        // attempt's reason stands.
        if (HasCompoundStream(bytes, kOlderBookStream))
            why = u"The workbook was written by an Excel older than 97"_s;
        SetError(error, why);
        return std::nullopt;
    }
    std::optional<Workbook> workbook = ParseBiffStream(*stream, why);
    if (!workbook)
        SetError(error, why);
    return workbook;
}

std::optional<Workbook> ReadWorkbook(QIODevice& device, QString* error)
{
    if (!device.isReadable()) {
        SetError(error, u"The file cannot be read"_s);
        return std::nullopt;
    }
    return ReadWorkbook(device.readAll(), error);
}

QByteArray WorkbookBytes(const SheetToWrite& sheet, QString* error)
{
    QString why;
    const std::optional<QByteArray> stream = BuildBiffStream(sheet, why);
    if (!stream) {
        SetError(error, why);
        return {};
    }
    const std::optional<QByteArray> file = WriteCompoundFile(kWorkbookStream, *stream, why);
    if (!file) {
        SetError(error, why);
        return {};
    }
    return *file;
}

bool WriteWorkbook(QIODevice& device, const SheetToWrite& sheet, QString* error)
{
    if (!device.isWritable()) {
        SetError(error, u"The workbook cannot be written"_s);
        return false;
    }
    const QByteArray bytes = WorkbookBytes(sheet, error);
    // Empty bytes mean failure, since WriteCompoundFile refuses an empty result; the error is
    // already set by then.
    if (bytes.isEmpty())
        return false;
    if (device.write(bytes) != bytes.size()) {
        SetError(error, u"The workbook cannot be written: "_s + device.errorString());
        return false;
    }
    return true;
}

} // namespace xls
