/*
 * Packs result rows into one byte buffer and reads single cells back out of it. The Add functions
 * append a tag and its payload, EndRow records where the row lies, and At finds a cell through
 * rows_ and the offsets that Decode caches for one row at a time. Removing a row drops only its
 * index entries and leaves its bytes in the buffer. Text and blob cells are views into that
 * buffer, so adding bytes can invalidate cells read earlier.
 */
#include "data/ResultStore.h"

#include <cstring>

namespace data {

void ResultStore::AddInteger(std::int64_t value)
{
    buffer_.push_back(static_cast<char>(CellType::Integer));
    const char* raw = reinterpret_cast<const char*>(&value);
    buffer_.insert(buffer_.end(), raw, raw + sizeof value);
}

void ResultStore::AddReal(double value)
{
    buffer_.push_back(static_cast<char>(CellType::Real));
    const char* raw = reinterpret_cast<const char*>(&value);
    buffer_.insert(buffer_.end(), raw, raw + sizeof value);
}

void ResultStore::AddBytes(CellType type, const char* data, std::size_t size)
{
    buffer_.push_back(static_cast<char>(type));
    std::size_t length = size;
    do {
        // Seven bits go out at a time, lowest first, with the high bit set while more follow: 300
        // becomes 0xAC 0x02, and 0 still takes one byte.
        const auto low = static_cast<unsigned char>(length & 0x7f);
        length >>= 7;
        buffer_.push_back(static_cast<char>(length != 0 ? (low | 0x80) : low));
    } while (length != 0);
    if (size != 0)
        buffer_.insert(buffer_.end(), data, data + size);
}

void ResultStore::EndRow()
{
    rows_.push_back(rowStart_);
    rowEnds_.push_back(buffer_.size());
    rowStart_ = buffer_.size();
}

std::size_t ResultStore::ReadLength(std::size_t& at) const
{
    std::size_t length = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(buffer_[at++]);
        length |= static_cast<std::size_t>(byte & 0x7f) << shift;
        shift += 7;
    } while ((byte & 0x80) != 0);
    return length;
}

void ResultStore::Decode(int row) const
{
    if (cachedRow_ == row)
        return;
    cellOffsets_.resize(static_cast<std::size_t>(columns_));
    const std::size_t start = rows_[static_cast<std::size_t>(row)];
    std::size_t at = start;
    for (int column = 0; column < columns_; ++column) {
        // Counted from the row's start, so the 32 bits limit the size of one row and not of the
        // whole buffer.
        cellOffsets_[static_cast<std::size_t>(column)] = static_cast<std::uint32_t>(at - start);
        const auto type = static_cast<CellType>(buffer_[at++]);
        if (type == CellType::Integer || type == CellType::Real) {
            at += 8;
        } else if (type == CellType::Text || type == CellType::Blob) {
            // ReadLength first moves at past the length; the right side of += is evaluated before
            // the left is read (C++17), so the length is added to the moved position.
            at += ReadLength(at);
        }
    }
    cachedRow_ = row;
}

Cell ResultStore::At(int row, int column) const
{
    Cell cell;
    // A position outside the result reads as a NULL cell.
    if (row < 0 || row >= Rows() || column < 0 || column >= columns_)
        return cell;
    Decode(row);
    std::size_t at =
        rows_[static_cast<std::size_t>(row)] + cellOffsets_[static_cast<std::size_t>(column)];
    cell.type = static_cast<CellType>(buffer_[at++]);
    switch (cell.type) {
    case CellType::Null:
        break;
    case CellType::Integer:
        // Copied bytewise because the payload follows a one-byte tag and may be unaligned.
        std::memcpy(&cell.integer, &buffer_[at], sizeof cell.integer);
        break;
    case CellType::Real:
        std::memcpy(&cell.real, &buffer_[at], sizeof cell.real);
        break;
    case CellType::Text:
    case CellType::Blob: {
        const std::size_t length = ReadLength(at);
        cell.bytes = std::string_view(buffer_.data() + at, length);
        break;
    }
    }
    return cell;
}

// The row must exist, and values must hold one entry per column, since Decode walks columns_
// cells.
void ResultStore::ReplaceRow(int row, const std::vector<CellValue>& values)
{
    const std::size_t start = buffer_.size();
    for (const CellValue& value : values)
        Add(ViewOf(value));
    rows_[static_cast<std::size_t>(row)] = start;
    rowEnds_[static_cast<std::size_t>(row)] = buffer_.size();
    // Moved past the new bytes so that the next EndRow does not count them as part of its row.
    rowStart_ = buffer_.size();
    cachedRow_ = -1;
}

int ResultStore::AppendRow(const std::vector<CellValue>& values)
{
    rowStart_ = buffer_.size();
    for (const CellValue& value : values)
        Add(ViewOf(value));
    EndRow();
    cachedRow_ = -1;
    return Rows() - 1;
}

void ResultStore::RemoveRow(int row)
{
    rows_.erase(rows_.begin() + row);
    rowEnds_.erase(rowEnds_.begin() + row);
    // Later rows have moved down by one, so the cached row number may now mean another row.
    cachedRow_ = -1;
}

} // namespace data
