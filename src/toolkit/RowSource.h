#pragma once

// Rows that a ListView reads on demand: a list of many rows asks only for the cells it
// paints, so filling it costs one call instead of a text per cell.

#include <QString>

namespace tk {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int RowCount() const = 0;
    // The row's integer value (ListView::RowValue).
    virtual int RowValue(int row) const = 0;
    // The text of a cell; the rows own no other state.
    virtual QString CellText(int row, int column) const = 0;
};

} // namespace tk
