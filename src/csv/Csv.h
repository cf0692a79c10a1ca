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
};

// The text of a CSV file: UTF-8 with or without its byte order mark, UTF-16 with its mark,
// otherwise GBK/GB18030 (bytes that are not valid UTF-8, as Chinese Windows programs write).
QString DecodeText(QByteArrayView bytes);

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
// or begins or ends with a space.
QByteArray WriteTable(const std::vector<QStringList>& rows);

} // namespace csv
