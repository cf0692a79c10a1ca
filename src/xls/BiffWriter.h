#pragma once

// Builds the BIFF8 record stream of a one-sheet workbook.

#include "xls/Workbook.h"

#include <QByteArray>

#include <optional>

namespace xls {

std::optional<QByteArray> BuildBiffStream(const SheetToWrite& sheet, QString& error);

// Whether Excel accepts the text as a sheet name: 1 to 31 characters, none of : \ / ? * [ ]
// and no apostrophe at either end.
bool IsValidSheetName(const QString& name);

// The width of a column in characters, as wide as its heading and first rows, within
// reason; both writers use it.
int ColumnWidth(const SheetToWrite& sheet, qsizetype column);

// The text with half a surrogate pair as U+FFFD: readers (ours, xlrd, Excel) refuse or
// mangle a string that is no valid UTF-16, and UTF-8 cannot hold one. Both writers use it.
QString WithoutLoneSurrogates(const QString& text);

} // namespace xls
