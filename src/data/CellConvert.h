#pragma once

// The fixed conversions of the recordset's readers, from a stored cell.

#include "data/ResultStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace data {

// Text of a cell: text as stored, numbers in decimal, NULL as "".
QString CellText(const Cell& cell);
// The number a cell holds or spells; nothing for NULL, blobs and non-numeric text.
std::optional<double> CellNumber(const Cell& cell);
// A date-time from stored text ("yyyy-MM-dd HH:mm:ss", also without seconds or time, with
// '/' or unpadded fields) or from a number of days since 1899-12-30; nothing otherwise.
// The result is the stored wall clock as a UTC date-time (no zone applies to it): read its
// date() and time(), never convert it to local time.
std::optional<QDateTime> CellDate(const Cell& cell);
// Truth of a cell: a non-zero number, or the text "true"/"false".
std::optional<bool> CellBool(const Cell& cell);

// The default that GetDate gives for NULL or unreadable values: 100-01-01 00:00:00.
QDateTime NoDate();

} // namespace data
