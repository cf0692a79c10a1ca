#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// How typed text is compared: whole values, or a part anywhere in a value.
enum class MatchMode { Fuzzy, Exact };

// The mode the windows keep as a flag (Program().QueryExactSearch, MainExactSearch).
inline MatchMode MatchModeOf(bool exact)
{
    return exact ? MatchMode::Exact : MatchMode::Fuzzy;
}

// A query over txlsj with the typed text as bound values only.
struct SearchStatement final {
    QString sql;         // empty when the caption names no searchable field
    QVariantList values; // one per '?' of sql, in order

    bool IsValid() const { return !sql.isEmpty(); }
};

// The contact search for typed text `text` under the search-type caption `caption`:
// "快速查询：" searches eleven columns, "姓 名 ：" the name and its pinyin initials, any
// other caption of ColumnForLabel its one column. MatchMode::Exact compares whole values,
// Fuzzy matches substrings (LIKE, the text between two '%'; wildcards the user
// typed keep their meaning); both ignore the case of ASCII letters. `ordered` sorts a
// one-field search by name; the quick search is always sorted by name.
// The columns that search reads under `caption`, in the statement's order; none when the
// caption names no searchable field.
QStringList SearchColumns(const QString& caption);

SearchStatement BuildSearchStatement(const QString& text, const QString& caption, MatchMode mode,
                                     bool ordered);
