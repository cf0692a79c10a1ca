#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace data {

// Registers on a connection what Chinese text needs there: the "zh" collation (ICU Chinese,
// pinyin order, digits and Latin first, identical strength so that only equal texts compare
// equal) and the SQL function foldcase(text), the text with its case folded (Unicode full
// case folding; NULL stays NULL), for grouping and matching without regard to case as Jet
// does. Gives false when ICU cannot supply them.
bool RegisterZhCollation(sqlite3* db);

// The same two outside SQL, on UTF-8 text, for what keeps contacts in memory: the order of
// "zh" (negative, 0, positive) and foldcase.
int CompareZh(std::string_view a, std::string_view b);
std::string FoldCase(std::string_view text);
// Bytes whose plain byte order is the order of CompareZh, for sorting many texts.
std::string ZhSortKey(std::string_view text);

} // namespace data
