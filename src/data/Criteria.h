#pragma once

// The simple criteria of Find and Filter: comparisons of a column with a value, joined by
// AND. A comparison is  column op value  with op one of = <> < > <= >= like; the column
// may be in square brackets; the value is 'text' (a doubled quote stands for one),
// #date#, a number or NULL. like takes '*' or '%' as "any characters". Texts compare
// without regard to case; a NULL cell matches only "= NULL".

#include "data/ResultStore.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace data {

class Criteria final {
public:
    // Column names are resolved through the list of the result's field names.
    static std::optional<Criteria> Parse(const QString& text, const QStringList& columns,
                                         QString& error);

    bool Matches(const std::function<Cell(int column)>& cellAt) const;

private:
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };
    enum class Kind { Text, Number, Date, Null };
    struct Term {
        int column = 0;
        Op op = Op::Equal;
        Kind kind = Kind::Text;
        QString text;
        double number = 0;
        QRegularExpression pattern;
    };
    bool TermMatches(const Term& term, const Cell& cell) const;

    std::vector<Term> terms_;
};

} // namespace data
