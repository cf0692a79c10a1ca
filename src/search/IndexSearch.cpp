/*
 * Answers a contact search by scanning the index in memory instead of running SQL. FindContacts
 * hands on the text, caption and match mode; the caption decides which columns are read, and a
 * contact is found when one of them matches, or when a fuzzy search also fits its pinyin or phone
 * digits. A nullopt result sends the caller to the SQL statement, while an empty vector is a real
 * answer: nobody matches.
 */
#include "search/IndexSearch.h"

#include "data/LikeFunction.h"
#include "index/ContactIndex.h"
#include "index/FullPinyin.h"
#include "index/PhoneDigits.h"
#include "search/SearchStatement.h"

#include <QByteArray>

#include <algorithm>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// collate nocase: the same length and the same bytes, ASCII letters without regard to case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // Only the bytes A to Z are folded: "Zhang" equals "zHANG", but the UTF-8 bytes C3 89 of É
        // stay unequal to C3 A9 of é.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsPhoneColumn(ContactColumn column)
{
    using C = ContactColumn;
    return column == C::dh || column == C::cz || column == C::gsdh || column == C::gscz ||
           column == C::sj;
}

} // namespace

std::optional<std::vector<int>> SearchLoadedContacts(const QString& text, const QString& caption,
                                                     MatchMode mode, bool ordered, bool widen)
{
    if (!LoadedContactsCurrent())
        return std::nullopt;
    const QStringList names = SearchColumns(caption);
    if (names.isEmpty())
        return std::vector<int>();
    std::vector<ContactColumn> columns;
    for (const QString& name : names) {
        // One column the index lacks gives up the whole search, as skipping it would lose contacts
        // that match only there.
        const std::optional<ContactColumn> column = ContactIndex::ColumnNamed(name);
        if (!column)
            return std::nullopt;
        columns.push_back(*column);
    }

    const bool whole = mode == MatchMode::Exact;
    const QByteArray typed = text.toUtf8();
    // A view into typed, which must stay unchanged while the lambdas below use it.
    const std::string_view value(typed.constData(), static_cast<std::size_t>(typed.size()));
    const std::string pattern = '%' + std::string(value) + '%';
    const data::LikePattern like(pattern);
    const auto matches = [&](std::string_view cell) {
        return whole ? EqualIgnoringAsciiCase(cell, value) : like.Matches(cell);
    };
    // What widens a fuzzy search: a name by its pinyin, a phone number by its digits.
    const bool widening = widen && !whole;
    const PinyinQuery pinyin(widening ? QStringView(text) : QStringView());
    const bool byPinyin = pinyin.IsValid() && std::find(columns.begin(), columns.end(),
                                                        ContactColumn::xm) != columns.end();
    const std::string digits = widening ? TypedPhoneDigits(text) : std::string();
    const auto widened = [&](ContactColumn column, std::string_view cell) {
        return !digits.empty() && IsPhoneColumn(column) && DigitsMatch(cell, digits);
    };

    const ContactIndex& contacts = LoadedContacts();
    std::vector<int> found;
    const auto isFound = [&](int i) {
        for (const ContactColumn column : columns) {
            // An absent cell matches nothing. The first match ends the test, so a contact matching
            // in several columns is listed once.
            const std::optional<std::string_view> cell = contacts.TextAt(i, column);
            if (cell && (matches(*cell) || widened(column, *cell)))
                return true;
        }
        return byPinyin && PinyinMatches(contacts.PinyinKeyAt(i), pinyin);
    };
    for (int i = 0; i < contacts.Count(); ++i)
        if (isFound(i))
            found.push_back(contacts.IdAt(i));
    // The scan runs in name order, which suits an ordered search. An unordered one goes by 编号, so
    // 7, 3, 5 becomes 3, 5, 7, except under the quick-search caption, which keeps name order.
    if (!ordered && caption != u"快速查询："_s)
        std::sort(found.begin(), found.end());
    return found;
}

std::optional<std::vector<int>> FindContacts(const QString& text, const QString& caption,
                                             MatchMode mode, bool ordered)
{
    return SearchLoadedContacts(text, caption, mode, ordered, mode == MatchMode::Fuzzy);
}
