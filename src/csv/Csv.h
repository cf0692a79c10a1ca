#pragma once

// CSV files as spreadsheets and mail programs write them (RFC 4180 and its dialects).
// Format only: rows of texts, nothing of contacts. Bytes in, bytes out.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace csv {

struct Table {
    std::vector<QStringList> rows; // in file order; rows with no text at all are left out
    QChar separator = u',';        // the one the file uses
    int replaced = 0;              // byte sequences valid in no encoding, read as U+FFFD
};

// The text of a CSV file: UTF-8 with or without its byte order mark, UTF-16 with its mark,
// otherwise GBK/GB18030 (bytes that are not valid UTF-8, as Chinese Windows programs write).
// The choice is made on the whole file and each line read by it (charset::FileEncoding): a
// UTF-8 file keeps its text where a line holds a bad byte, and a GBK row added to a UTF-8
// file is still read as GBK. Bytes valid in neither become U+FFFD, counted in `replaced`.
QString DecodeText(QByteArrayView bytes, int* replaced = nullptr);

// The separator of the first record: comma, semicolon or tab, whichever it holds most of
// outside quotes (a comma when none).
QChar DetectSeparator(QStringView text);

// Rows of the text: fields in double quotes may hold separators, line breaks and doubled
// quotes; a quote inside an unquoted field is an ordinary character; a quote left open runs
// to the end. LF, CRLF or CR end a record. Never fails.
std::vector<QStringList> ParseRows(QStringView text, QChar separator);

// DecodeText, DetectSeparator and ParseRows in one.
Table ReadTable(QByteArrayView bytes);
Table ReadTable(QIODevice& device);

// The rows as UTF-8 with a byte order mark (so Excel opens Chinese text intact), commas,
// CRLF; a field is quoted when it holds a comma, a quote, a line break, a semicolon or a tab,
// or begins or ends with a space. A field that a spreadsheet would run as a formula (it
// begins with =, +, -, @, a tab or a CR, perhaps after quotes ') gets a quote ' before it,
// quoted, so it shows as text: "'=1+2", "'+86 138 0013 8000".
QByteArray WriteTable(const std::vector<QStringList>& rows);

// A field read back as it was before WriteTable guarded it: one leading ' goes where a
// formula character follows it (perhaps after more quotes), any other field is kept, so
// "'Tis" and "'" stay as they are.
QString Unguarded(const QString& field);
// Unguarded on every field of the table.
void StripGuards(Table& table);

} // namespace csv
