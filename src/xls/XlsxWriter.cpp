// Writing .xlsx workbooks through libxlsxwriter: the sheet the BIFF writer writes, with the
// same cell types and formats (text as text, date-times and dates as dates, numbers as
// numbers) and column widths.

#include "xls/BiffWriter.h"
#include "xls/SerialDate.h"
#include "xls/Workbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace xls {

namespace {

// The sheet limits of the .xlsx format, 2^20 rows and 2^14 columns. XlsxWorkbookBytes refuses
// larger sheets before writing, so the later casts to lxw_row_t and lxw_col_t lose nothing.
constexpr qsizetype kMaxRows = 1'048'576;
constexpr qsizetype kMaxColumns = 16'384;

void SetError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

// Owns the open workbook, so that each early return after its creation still closes it and frees
// the worksheet and formats that belong to it.
struct WorkbookCloser {
    lxw_workbook* workbook = nullptr;
    ~WorkbookCloser()
    {
        if (workbook != nullptr)
            workbook_close(workbook);
    }
    // Closes by hand where the result matters, since the destructor drops it. The pointer is
    // cleared even when closing fails, or the destructor would close the workbook a second time.
    lxw_error Close()
    {
        const lxw_error e = workbook_close(workbook);
        workbook = nullptr;
        return e;
    }
};

// What Excel shows for a date-time it cannot hold as a date.
QString MomentText(const QDateTime& moment)
{
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

// Checks the whole sheet first, then writes it to a temporary file and returns that file's bytes.
// An empty array means failure, with the reason in error if the caller gave one.
QByteArray XlsxWorkbookBytes(const SheetToWrite& sheet, QString* error)
{
    if (!IsValidSheetName(sheet.name)) {
        SetError(error, u"Excel does not accept the sheet name "_s + sheet.name);
        return {};
    }
    // The headings take one row: 1,048,575 rows make 1,048,576 with them and pass, one more is
    // refused.
    if (1 + qsizetype(sheet.rows.size()) > kMaxRows) {
        SetError(error, u"A sheet holds at most 1,048,575 rows under its headings"_s);
        return {};
    }
    bool tooWide = sheet.headings.size() > kMaxColumns;
    bool tooLong = false;
    // QString::size counts UTF-16 units, so a character outside the basic plane, such as an emoji,
    // counts as two.
    for (const QString& heading : sheet.headings)
        tooLong = tooLong || heading.size() > kMaxCellText;
    for (const auto& row : sheet.rows) {
        tooWide = tooWide || qsizetype(row.size()) > kMaxColumns;
        for (const Value& value : row)
            if (const auto* text = std::get_if<QString>(&value))
                tooLong = tooLong || text->size() > kMaxCellText;
    }
    if (tooWide) {
        SetError(error, u"A sheet holds at most 16,384 columns"_s);
        return {};
    }
    if (tooLong) {
        SetError(error, u"A text is longer than an Excel cell holds"_s);
        return {};
    }

    // libxlsxwriter writes to a file name only: a private folder holds the file and the
    // library's own temporary files.
    QTemporaryDir folder(QDir::tempPath() + u"/hzvtxl-xlsx-XXXXXX"_s);
    // The folder is declared before the workbook and so destroyed after it: on every return the
    // library has closed its file before the folder is removed.
    if (!folder.isValid()) {
        SetError(error, u"No temporary folder for the workbook"_s);
        return {};
    }
    const QByteArray path = QFile::encodeName(folder.filePath(u"book.xlsx"_s));
    QByteArray tmpdir = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    // Rows go out in order: each is written as it comes, its texts inline, nothing kept.
    options.constant_memory = LXW_TRUE;
    // The option takes a plain char pointer into tmpdir, hence a named, non-const array that
    // outlives the call below.
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_FALSE;
    WorkbookCloser book{workbook_new_opt(path.constData(), &options)};
    if (book.workbook == nullptr) {
        SetError(error, u"The workbook cannot be made"_s);
        return {};
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(
        book.workbook, WithoutLoneSurrogates(sheet.name).toUtf8().constData());
    if (worksheet == nullptr) {
        SetError(error, u"Excel does not accept the sheet name "_s + sheet.name);
        return {};
    }
    lxw_format* text = workbook_add_format(book.workbook);
    format_set_num_format(text, "@");
    lxw_format* wrapped = workbook_add_format(book.workbook);
    format_set_num_format(wrapped, "@");
    format_set_text_wrap(wrapped);
    lxw_format* dateTime = workbook_add_format(book.workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_format* date = workbook_add_format(book.workbook);
    format_set_num_format(date, "yyyy-mm-dd");

    // Rows may be wider than the headings: 3 headings and a row of 5 values give 5 columns to set
    // a width for.
    const qsizetype columnCount = [&] {
        qsizetype count = sheet.headings.size();
        for (const auto& row : sheet.rows)
            count = std::max(count, qsizetype(row.size()));
        return count;
    }();
    for (qsizetype column = 0; column < columnCount; ++column)
        worksheet_set_column(worksheet, static_cast<lxw_col_t>(column),
                             static_cast<lxw_col_t>(column), ColumnWidth(sheet, column), nullptr);

    // Keeps the first error. Once it is set the remaining writes are skipped, so a single check
    // after the loops is enough and reports the original cause.
    lxw_error failed = LXW_NO_ERROR;
    // Every text goes through one buffer: the library copies it, and a conversion of its own
    // for each of 280,000 cells (10,000 contacts) cost an allocation and a free each.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray buffer;
    const auto writeText = [&](lxw_row_t row, lxw_col_t column, const QString& raw) {
        if (raw.isEmpty() || failed != LXW_NO_ERROR)
            return;
        const QString value = WithoutLoneSurrogates(raw); // else UTF-8 would get a '?'

        // requiredSpace is an upper bound for the encoded text, and the one byte more is for the
        // terminator. The buffer only grows, so a shorter text later reuses it.
        const qsizetype room = utf8.requiredSpace(value.size()) + 1;
        if (buffer.size() < room)
            buffer.resize(room);
        *utf8.appendToBuffer(buffer.data(), value) = '\0';
        failed = worksheet_write_string(worksheet, row, column, buffer.constData(),
                                        value.contains(u'\n') ? wrapped : text);
    };
    for (qsizetype column = 0; column < sheet.headings.size(); ++column)
        writeText(0, static_cast<lxw_col_t>(column), sheet.headings[column]);
    for (qsizetype r = 0; r < qsizetype(sheet.rows.size()); ++r) {
        // Row 0 holds the headings, so the first data row goes to row 1.
        const auto row = static_cast<lxw_row_t>(r + 1);
        const auto& values = sheet.rows[std::size_t(r)];
        for (qsizetype c = 0; c < qsizetype(values.size()); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            const Value& value = values[std::size_t(c)];
            // An empty text, an invalid date-time or a value of some other kind writes no cell,
            // and the columns after it keep their places.
            if (const auto* t = std::get_if<QString>(&value)) {
                writeText(row, column, *t);
            } else if (const auto* number = std::get_if<double>(&value)) {
                if (failed == LXW_NO_ERROR)
                    failed = worksheet_write_number(worksheet, row, column, *number, nullptr);
            } else if (const auto* moment = std::get_if<QDateTime>(&value)) {
                if (!moment->isValid())
                    continue;
                if (const std::optional<double> serial = SerialOf(*moment)) {
                    // A time within the first second of the day shows as a date alone:
                    // 00:00:00.999 does, 00:00:01 gets the format with the time.
                    const bool midnight = moment->time().msecsSinceStartOfDay() < 1000;
                    if (failed == LXW_NO_ERROR)
                        failed = worksheet_write_number(worksheet, row, column, *serial,
                                                        midnight ? date : dateTime);
                } else {
                    writeText(row, column, MomentText(*moment));
                }
            }
        }
    }
    if (failed != LXW_NO_ERROR) {
        SetError(error,
                 u"The workbook cannot be written: "_s + QString::fromUtf8(lxw_strerror(failed)));
        return {};
    }
    // The library assembles the .xlsx file only on closing, so this has to come before reading it
    // back, and a full disk may show up only here.
    const lxw_error closed = book.Close();
    if (closed != LXW_NO_ERROR) {
        SetError(error,
                 u"The workbook cannot be written: "_s + QString::fromUtf8(lxw_strerror(closed)));
        return {};
    }
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, u"The workbook cannot be read back"_s);
        return {};
    }
    return file.readAll();
}

} // namespace xls
