#pragma once

struct sqlite3;

namespace data {

// Registers on a connection what Chinese text needs there: the "zh" collation (ICU Chinese,
// pinyin order, digits and Latin first, identical strength so that only equal texts compare
// equal) and the SQL function foldcase(text), the text with its case folded (Unicode full
// case folding; NULL stays NULL), for grouping and matching without regard to case as Jet
// does. Gives false when ICU cannot supply them.
bool RegisterZhCollation(sqlite3* db);

} // namespace data
