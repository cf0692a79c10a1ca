#pragma once

// Running a contact search with a bound on its time: a fuzzy pattern full of typed
// wildcards can make the matching run for a very long time, and the window that waits for
// it must not freeze.

#include "search/SearchStatement.h"

class AdoConnection;
class AdoRecordset;

// How long one search may run before it is ended as finding nothing.
inline constexpr int SearchTimeLimitMs = 2000;

// What RunSearch gives when another program keeps the database locked: nothing could be
// read, which is not the same as nothing found.
inline constexpr int SearchDatabaseBusy = -1;

// Opens `recordset` with the statement and gives its record count. 0 when the statement is
// not valid, the database rejects it, or it runs longer than `limitMs` (then the recordset
// holds no result); SearchDatabaseBusy when the database stayed locked by another
// connection for the connection's command timeout.
int RunSearch(AdoConnection& connection, AdoRecordset& recordset, const SearchStatement& statement,
              int limitMs = SearchTimeLimitMs);
