#pragma once

// What the targets that write a sheet and read it back check: one sheet came back, every
// written cell under the headings as it was written (an empty text as an empty cell).

#include "xls/Workbook.h"

#include <optional>
#include <variant>

inline bool ReadsBackAsWritten(const xls::SheetToWrite& sheet,
                               const std::optional<xls::Workbook>& book)
{
    if (!book || book->sheets.size() != 1)
        return false;
    const xls::Sheet& back = book->sheets[0];
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const xls::Cell& cell = back.At(qsizetype(r) + 1, qsizetype(c));
            const xls::Value& value = sheet.rows[r][c];
            if (const auto* text = std::get_if<QString>(&value)) {
                if (text->isEmpty() ? cell.kind != xls::Cell::Kind::Empty : cell.text != *text)
                    return false;
            } else if (const auto* number = std::get_if<double>(&value)) {
                if (cell.kind != xls::Cell::Kind::Number || cell.number != *number)
                    return false;
            } else if (const auto* moment = std::get_if<QDateTime>(&value)) {
                if (book->DateOf(cell) != *moment) // the same moment, whatever its time zone
                    return false;
            } else if (cell.kind != xls::Cell::Kind::Empty) {
                return false;
            }
        }
    }
    return true;
}
