#pragma once

struct sqlite3;

namespace data {

// Replaces the connection's LIKE (two and three arguments) with one of the same meaning —
// '%' any run of characters, '_' one character, ASCII letters without regard to case, an
// optional one-character escape — whose time grows with the product of the two lengths
// at most. The engine's own backtracks without bound on patterns with many '%', so a
// typed search of a few wildcards could hold the program for minutes on a single value.
bool RegisterLikeFunction(sqlite3* db);

// The matching itself, on UTF-8 bytes; `escape` 0 for none.
bool LikeMatches(const char* pattern, int patternBytes, const char* text, int textBytes,
                 char32_t escape);

} // namespace data
