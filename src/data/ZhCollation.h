#pragma once

struct sqlite3;

namespace data {

// Registers the "zh" collation (ICU Chinese, pinyin order, identical strength so that
// only equal texts compare equal) on a connection. Gives false when ICU cannot supply it.
bool RegisterZhCollation(sqlite3* db);

} // namespace data
