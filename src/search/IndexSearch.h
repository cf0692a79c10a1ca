#pragma once

// The contact search answered from the contacts kept in memory (index/ContactIndex.h)
// instead of the file: the same rows as the statement of BuildSearchStatement, in the same
// order, in a fraction of its time. The statement stays the answer whenever the copy cannot
// give one.

#include <QString>

#include "search/SearchStatement.h"

#include <optional>
#include <vector>

// The 编号 of the contacts the statement for (text, caption, mode, ordered) finds, in its
// order: by name when it sorts, else by 编号, the order of the table. nullopt when the copy
// is not that of the open file or does not keep a column the search reads.
//
// `widen` (fuzzy searches only) also finds, among the contacts in memory, a name by its
// pinyin when the search reads the name (index/FullPinyin.h: full syllables, their starts
// or initials, without tones and spaces, "zhangwei", "zhang w", "zw"; surnames also by their
// surname readings, 曾 zeng, 单 shan, 尉迟 yuchi) and a phone number by three or more of its
// digits with spaces, dashes, brackets, dots and plus signs passed over ("1380013" finds
// "138-0013-8000"; index/PhoneDigits.h). It only adds contacts to what the statement finds,
// in the same order.
std::optional<std::vector<int>> SearchLoadedContacts(const QString& text, const QString& caption,
                                                     MatchMode mode, bool ordered,
                                                     bool widen = false);

// The search of the windows: the copy in memory, widened when fuzzy; nullopt when the
// statement has to answer.
std::optional<std::vector<int>> FindContacts(const QString& text, const QString& caption,
                                             MatchMode mode, bool ordered);
