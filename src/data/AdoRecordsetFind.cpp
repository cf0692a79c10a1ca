/*
 * Tests rows of the store against parsed criteria, to move the cursor or to choose what the view
 * holds. Find remembers its criteria and direction so that FindNext can repeat them from the next
 * row on, while SetFilter rebuilds the view from the whole store, so a new filter replaces the old
 * one. Both save a pending edit first through BeforeMove.
 */
#include "data/AdoRecordsetImpl.h"
#include "data/Criteria.h"

#include <algorithm>

// Find and Filter over the rows of the result (see Criteria.h for what they accept).

using namespace Qt::StringLiterals;
using namespace data;

QStringList AdoRecordset::Impl::ColumnNames() const
{
    QStringList names;
    for (const Column& column : result.columns)
        names << column.name;
    return names;
}

// On an existing row, skip 0 includes that row and 1 starts beyond it. A miss parks the cursor
// past the last row or before the first; criteria that do not parse leave it where it was.
bool AdoRecordset::Impl::FindFrom(int skip)
{
    if (!Live())
        return Fail(u"Operation is not allowed when the object is closed"_s);
    if (findDirection != 1 && findDirection != -1)
        return Fail(u"The search direction must be 1 or -1"_s);
    const std::optional<data::Criteria> criteria =
        data::Criteria::Parse(findCriteria, ColumnNames(), error);
    if (!criteria || !BeforeMove())
        return false;
    // Counted after BeforeMove, which may have added a row.
    const int count = Count();
    auto matches = [&](int at) {
        const int row = view[static_cast<size_t>(at)];
        return criteria->Matches([&](int column) { return result.store.At(row, column); });
    };
    if (findDirection == 1) {
        int start = onDeleted ? pos + skip - 1 : pos + skip;
        start = std::max(start, 0);
        for (int at = start; at < count; ++at) {
            if (matches(at)) {
                Position(at);
                return Ok();
            }
        }
        Position(count);
        return false;
    }
    int start = onDeleted ? pos - 1 - (skip > 0 ? skip - 1 : 0) : pos - skip;
    // From past the end the search starts at the last row: with 4 rows, position 4 becomes 3.
    start = std::min(start, count - 1);
    for (int at = start; at >= 0; --at) {
        if (matches(at)) {
            Position(at);
            return Ok();
        }
    }
    Position(-1);
    return false;
}

bool AdoRecordset::Find(const QString& criteria, int direction)
{
    d->findCriteria = criteria;
    d->findDirection = direction;
    return d->FindFrom(0);
}

bool AdoRecordset::FindNext()
{
    return d->FindFrom(1);
}

bool AdoRecordset::SetFilter(const QString& filter)
{
    if (!d->BeforeMove())
        return false;
    std::optional<data::Criteria> criteria;
    if (!filter.trimmed().isEmpty()) {
        criteria = data::Criteria::Parse(filter, d->ColumnNames(), d->error);
        if (!criteria)
            return false;
    }
    // Cleared only once the filter has parsed, so a bad one keeps the old view.
    d->view.clear();
    for (int row = 0; row < d->result.store.Rows(); ++row) {
        if (!criteria ||
            criteria->Matches([&](int column) { return d->result.store.At(row, column); }))
            d->view.push_back(row);
    }
    d->filterText = criteria ? filter : QString();
    d->Position(0);
    return d->Ok();
}
