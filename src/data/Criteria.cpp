/*
 * Turns criteria text such as "Name like 'A*' and Age >= 18" into a list of terms, then tests rows
 * against them. Parse drives a Scanner over the text, resolves column names to indexes and
 * prepares each value once: numbers, dates as seconds, patterns as regular expressions. Matches
 * then fetches cells by those indexes through a callback and needs every term to hold; there is no
 * "or" and no grouping. The indexes follow the order of the column list given to Parse, so the
 * callback must use the same order.
 */
#include "data/Criteria.h"

#include "data/CellConvert.h"

using namespace Qt::StringLiterals;

namespace data {
namespace {

// A cursor over the criteria text. Name, Keyword and Symbol skip leading blanks and, when they
// find nothing, leave the cursor at the next non-blank, so alternatives can be tried one after
// another. The text is held by reference and must outlive the scanner.
class Scanner final {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    bool AtEnd()
    {
        SkipBlanks();
        return at_ >= text_.size();
    }
    void SkipBlanks()
    {
        while (at_ < text_.size() && text_.at(at_).isSpace())
            ++at_;
    }
    QChar Peek() const { return at_ < text_.size() ? text_.at(at_) : QChar(); }

    // A word (letters, digits, '_') or a bracketed name.
    std::optional<QString> Name()
    {
        SkipBlanks();
        // Brackets allow names with blanks or punctuation, as in [First Name]. The first ']' ends
        // the name, so a name cannot contain one.
        if (Peek() == u'[') {
            const qsizetype close = text_.indexOf(u']', at_ + 1);
            if (close < 0)
                return std::nullopt;
            QString name = text_.mid(at_ + 1, close - at_ - 1);
            at_ = close + 1;
            return name;
        }
        const qsizetype start = at_;
        while (at_ < text_.size() && (text_.at(at_).isLetterOrNumber() || text_.at(at_) == u'_'))
            ++at_;
        if (at_ == start)
            return std::nullopt;
        return text_.mid(start, at_ - start);
    }

    bool Keyword(QStringView word)
    {
        SkipBlanks();
        if (text_.mid(at_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, otherwise "nullable" would be read as "null" followed by stray
        // text.
        const qsizetype after = at_ + word.size();
        if (after < text_.size() && (text_.at(after).isLetterOrNumber() || text_.at(after) == u'_'))
            return false;
        at_ = after;
        return true;
    }

    bool Symbol(QStringView symbol)
    {
        SkipBlanks();
        if (text_.mid(at_, symbol.size()) != symbol)
            return false;
        at_ += symbol.size();
        return true;
    }

    // Text up to the closing delimiter; a doubled delimiter stands for one.
    std::optional<QString> Delimited(QChar delimiter)
    {
        QString value;
        // Steps over the opening delimiter, which the caller has already seen with Peek.
        ++at_;
        while (at_ < text_.size()) {
            const QChar c = text_.at(at_++);
            if (c != delimiter) {
                // Looks one character ahead to tell a doubled delimiter from the closing one:
                // 'O''Brien' gives O'Brien. Text that runs out before the closing delimiter gives
                // nothing.
                value += c;
            } else if (Peek() == delimiter) {
                value += c;
                ++at_;
            } else {
                return value;
            }
        }
        return std::nullopt;
    }

    QString Bare()
    {
        SkipBlanks();
        const qsizetype start = at_;
        // Only a blank ends a bare value, so "5 and" yields "5" but "5and" is taken whole and then
        // refused as a number.
        while (at_ < text_.size() && !text_.at(at_).isSpace())
            ++at_;
        return text_.mid(start, at_ - start);
    }

private:
    const QString& text_;
    qsizetype at_ = 0;
};

// Builds an anchored expression in which '*' and '%' both stand for any run of characters,
// including none. The text between them is escaped, so "a.b*" becomes ^a\.b.*$ and its dot matches
// just a dot. Case is ignored, and a wildcard also spans line breaks.
QRegularExpression LikePattern(const QString& text)
{
    QString pattern = u"^"_s;
    QString literal;
    for (const QChar c : text) {
        if (c == u'*' || c == u'%') {
            pattern += QRegularExpression::escape(literal) + u".*"_s;
            literal.clear();
        } else {
            literal += c;
        }
    }
    pattern += QRegularExpression::escape(literal) + u"$"_s;
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

std::optional<Criteria> Criteria::Parse(const QString& text, const QStringList& columns,
                                        QString& error)
{
    Criteria criteria;
    Scanner scanner(text);
    if (scanner.AtEnd()) {
        error = u"The criteria are empty"_s;
        return std::nullopt;
    }
    // Each pass reads one column, operator and value. A trailing "and" starts another pass, which
    // fails for want of a column name.
    do {
        Term term;
        const std::optional<QString> name = scanner.Name();
        if (!name) {
            error = u"A column name is expected in the criteria"_s;
            return std::nullopt;
        }
        term.column = -1;
        for (int i = 0; i < columns.size(); ++i) {
            // Case is ignored, and the first column wins when several share a name.
            if (columns.at(i).compare(*name, Qt::CaseInsensitive) == 0) {
                term.column = i;
                break;
            }
        }
        if (term.column < 0) {
            error = u"Unknown column in the criteria: %1"_s.arg(*name);
            return std::nullopt;
        }
        // Two-character operators are tried before their one-character beginnings; if "<" came
        // first, "<=5" would leave "=5" to be read as the value.
        if (scanner.Symbol(u"<="))
            term.op = Op::LessEqual;
        else if (scanner.Symbol(u">="))
            term.op = Op::GreaterEqual;
        else if (scanner.Symbol(u"<>"))
            term.op = Op::NotEqual;
        else if (scanner.Symbol(u"="))
            term.op = Op::Equal;
        else if (scanner.Symbol(u"<"))
            term.op = Op::Less;
        else if (scanner.Symbol(u">"))
            term.op = Op::Greater;
        else if (scanner.Keyword(u"like"))
            term.op = Op::Like;
        else {
            error = u"A comparison operator is expected in the criteria"_s;
            return std::nullopt;
        }
        scanner.SkipBlanks();
        std::optional<QString> value;
        if (scanner.Peek() == u'\'') {
            term.kind = Kind::Text;
            value = scanner.Delimited(u'\'');
        } else if (scanner.Peek() == u'#') {
            term.kind = Kind::Date;
            value = scanner.Delimited(u'#');
        } else if (scanner.Keyword(u"null")) {
            // Reached by the bare word alone; 'null' in quotes has already been taken as text.
            term.kind = Kind::Null;
            value = QString();
        } else {
            term.kind = Kind::Number;
            bool ok = false;
            value = scanner.Bare();
            term.number = value->toDouble(&ok);
            // Emptying the value sends a malformed number to the same error as an unclosed quote
            // or date.
            if (!ok)
                value.reset();
        }
        if (!value) {
            error = u"A value is expected in the criteria"_s;
            return std::nullopt;
        }
        term.text = *value;
        if (term.kind == Kind::Date) {
            // The literal goes through the same conversion as stored dates, so it accepts the same
            // forms. The cell merely views the bytes, which therefore have to stay alive until
            // CellDate returns.
            Cell cell;
            const QByteArray bytes = term.text.toUtf8();
            cell.type = CellType::Text;
            cell.bytes = std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
            const std::optional<QDateTime> date = CellDate(cell);
            if (!date) {
                error = u"Unreadable date in the criteria: %1"_s.arg(term.text);
                return std::nullopt;
            }
            // Seconds make dates comparable as plain numbers. A date alone means midnight, so
            // #2024-01-02# does not equal a cell holding 10:00 that day, which is 36000 seconds
            // later.
            term.number = static_cast<double>(date->toSecsSinceEpoch());
        }
        if (term.op == Op::Like) {
            if (term.kind != Kind::Text) {
                error = u"like needs a quoted pattern"_s;
                return std::nullopt;
            }
            term.pattern = LikePattern(term.text);
        }
        if (term.kind == Kind::Null && term.op != Op::Equal && term.op != Op::NotEqual) {
            error = u"NULL can only be compared with = or <>"_s;
            return std::nullopt;
        }
        criteria.terms_.push_back(std::move(term));
    } while (!scanner.AtEnd() && scanner.Keyword(u"and"));
    // Text is left over when something other than "and" follows a complete term, as in "a = 1 or b
    // = 2".
    if (!scanner.AtEnd()) {
        error = u"Unexpected text in the criteria"_s;
        return std::nullopt;
    }
    return criteria;
}

bool Criteria::TermMatches(const Term& term, const Cell& cell) const
{
    // For a NULL cell, "= null" compares true with true and matches, while "<> null" compares true
    // with false and does not; a cell with a value gives the opposite.
    if (term.kind == Kind::Null)
        return (cell.type == CellType::Null) == (term.op == Op::Equal);
    // NULL fails every other comparison, even <>: a row without a name is not matched by "Name <>
    // 'x'".
    if (cell.type == CellType::Null)
        return false;
    if (term.op == Op::Like)
        return term.pattern.match(CellText(cell)).hasMatch();
    int order = 0;
    if (term.kind == Kind::Text) {
        // The kind of the literal, not of the cell, decides how they compare: the number 10
        // against '9' is compared as text and sorts before it, against a bare 9 it is greater.
        order = CellText(cell).compare(term.text, Qt::CaseInsensitive);
    } else if (term.kind == Kind::Number) {
        const std::optional<double> number = CellNumber(cell);
        // A cell that cannot be read as a number does not match, whatever the operator, so <> does
        // not pick it up either; dates below behave alike.
        if (!number)
            return false;
        order = *number < term.number ? -1 : (*number > term.number ? 1 : 0);
    } else {
        const std::optional<QDateTime> date = CellDate(cell);
        if (!date)
            return false;
        const double seconds = static_cast<double>(date->toSecsSinceEpoch());
        order = seconds < term.number ? -1 : (seconds > term.number ? 1 : 0);
    }
    switch (term.op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::Greater:
        return order > 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::GreaterEqual:
        return order >= 0;
    case Op::Like:
        // Like terms have returned above; the case just completes the switch.
        break;
    }
    return false;
}

bool Criteria::Matches(const std::function<Cell(int column)>& cellAt) const
{
    // Stops at the first term that fails, so cells for later terms are not fetched. With no terms
    // at all the row would match, but Parse refuses empty criteria.
    for (const Term& term : terms_) {
        if (!TermMatches(term, cellAt(term.column)))
            return false;
    }
    return true;
}

} // namespace data
