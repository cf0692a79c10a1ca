#pragma once

// The BIFF8 record stream of a workbook (the "Workbook" stream of its compound file).

#include "xls/Workbook.h"

#include <QByteArray>

#include <optional>

namespace xls {

// Reads the worksheets, their cells and the date system from the stream.
std::optional<Workbook> ParseBiffStream(const QByteArray& stream, QString& error);

// Whether a number format shows a date or a time: the built-in formats by their index,
// the workbook's own by their format text.
bool IsDateFormatIndex(int index);
bool IsDateFormatText(const QString& format);

} // namespace xls
