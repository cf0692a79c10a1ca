#pragma once

// Compact storage of a whole query result. Every row is one run of bytes in a shared
// buffer: per cell a type tag, then nothing (NULL), 8 bytes (integer, real) or a varint
// length and the bytes (UTF-8 text, blob). A result of many mostly empty rows thus costs
// about one or two bytes per empty cell plus one offset per row.

#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

namespace data {

enum class CellType : std::uint8_t { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };

struct Cell {
    CellType type = CellType::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes; // text (UTF-8) or blob; valid until the store changes
};

// A value to write into a row; owns its bytes.
struct CellValue {
    CellType type = CellType::Null;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray bytes;
};

// A view of a value, valid while the value lives.
inline Cell ViewOf(const CellValue& value)
{
    return {
        value.type, value.integer, value.real,
        std::string_view(value.bytes.constData(), static_cast<std::size_t>(value.bytes.size()))};
}

// A value that owns a copy of the cell's bytes.
inline CellValue CopyOf(const Cell& cell)
{
    CellValue value{cell.type, cell.integer, cell.real, {}};
    if (cell.type == CellType::Text || cell.type == CellType::Blob)
        value.bytes = QByteArray(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()));
    return value;
}

class ResultStore final {
public:
    explicit ResultStore(int columns = 0) : columns_(columns) {}

    int Columns() const { return columns_; }
    int Rows() const { return static_cast<int>(rows_.size()); }

    // Building a row: call the Add functions once per column, then EndRow.
    void AddNull() { buffer_.push_back(static_cast<char>(CellType::Null)); }
    void AddInteger(std::int64_t value);
    void AddReal(double value);
    void AddBytes(CellType type, const char* data, std::size_t size);
    // Any cell, by its type. Inline: it runs once per cell of every result.
    void Add(const Cell& cell)
    {
        switch (cell.type) {
        case CellType::Null:
            AddNull();
            break;
        case CellType::Integer:
            AddInteger(cell.integer);
            break;
        case CellType::Real:
            AddReal(cell.real);
            break;
        case CellType::Text:
        case CellType::Blob:
            AddBytes(cell.type, cell.bytes.data(), cell.bytes.size());
            break;
        }
    }
    void EndRow();
    void Finish() { buffer_.shrink_to_fit(); }

    // The cell of a row; the row's cell offsets are decoded once and cached.
    Cell At(int row, int column) const;

    // Replaces a row with new values (the old bytes are left unused) or appends one.
    void ReplaceRow(int row, const std::vector<CellValue>& values);
    int AppendRow(const std::vector<CellValue>& values);
    void RemoveRow(int row);

private:
    // The varint length that starts at `at`; `at` moves past it.
    std::size_t ReadLength(std::size_t& at) const;
    void Decode(int row) const;

    int columns_ = 0;
    std::vector<char> buffer_;
    std::vector<std::size_t> rows_; // start of each row; the end is in rowEnds_
    std::vector<std::size_t> rowEnds_;
    std::size_t rowStart_ = 0;
    mutable int cachedRow_ = -1;
    mutable std::vector<std::uint32_t> cellOffsets_;
};

} // namespace data
