#pragma once

// Running a contact search with a bound on its time: a fuzzy pattern full of typed
// wildcards can make the matching run for a very long time, and the window that waits for
// it must not freeze.

#include "search/SearchStatement.h"

class AdoConnection;
class AdoRecordset;

// How long one search may run before it is ended as finding nothing.
inline constexpr int SearchTimeLimitMs = 2000;

// Opens `recordset` with the statement and gives its record count. 0 when the statement is
// not valid, the database rejects it, or it runs longer than `limitMs` (then the recordset
// holds no result).
int RunSearch(AdoConnection& connection, AdoRecordset& recordset, const SearchStatement& statement,
              int limitMs = SearchTimeLimitMs);
