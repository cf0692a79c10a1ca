#include "data/Criteria.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;
using data::Cell;
using data::CellType;

namespace {

// The text must outlive the cell: literals do.
Cell TextCell(std::string_view text)
{
    Cell cell;
    cell.type = CellType::Text;
    cell.bytes = text;
    return cell;
}

Cell IntegerCell(std::int64_t value)
{
    Cell cell;
    cell.type = CellType::Integer;
    cell.integer = value;
    return cell;
}

Cell RealCell(double value)
{
    Cell cell;
    cell.type = CellType::Real;
    cell.real = value;
    return cell;
}

// Which of the cells the criteria let through, as a string of '1' and '0'.
std::string Pattern(const QString& criteria, const std::vector<Cell>& cells)
{
    QString error;
    const std::optional<data::Criteria> parsed =
        data::Criteria::Parse(criteria, {u"a"_s, u"b c"_s}, error);
    if (!parsed)
        return "parse error: " + error.toStdString();
    std::string pattern;
    for (const Cell& cell : cells)
        pattern += parsed->Matches([&](int) { return cell; }) ? '1' : '0';
    return pattern;
}

// Each operator against a value just below, equal to and just above the one in the
// criteria, for each kind of value: an off-by-one in any comparison shows here.
TEST(Criteria, EveryOperatorAgainstBelowEqualAndAbove)
{
    const std::vector<Cell> numbers = {IntegerCell(29), RealCell(30.0), TextCell("31")};
    const std::vector<Cell> fractions = {RealCell(2.49), RealCell(2.5), RealCell(2.51)};
    // Texts compare without regard to case, as Jet does.
    const std::vector<Cell> texts = {TextCell("AA"), TextCell("Ab"), TextCell("ac")};
    const std::vector<Cell> dates = {TextCell("2000-01-01 11:59:59"),
                                     TextCell("2000-01-01 12:00:00"),
                                     TextCell("2000-01-01 12:00:01")};
    const struct {
        QString op;
        std::string expected;
    } ops[] = {
        {u"="_s, "010"}, {u"<>"_s, "101"}, {u"<"_s, "100"},
        {u">"_s, "001"}, {u"<="_s, "110"}, {u">="_s, "011"},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.op.toStdString());
        EXPECT_EQ(Pattern(u"a "_s + op.op + u" 30"_s, numbers), op.expected);
        EXPECT_EQ(Pattern(u"a"_s + op.op + u"2.5"_s, fractions), op.expected);
        EXPECT_EQ(Pattern(u"a "_s + op.op + u" 'aB'"_s, texts), op.expected);
        EXPECT_EQ(Pattern(u"a "_s + op.op + u" #2000-01-01 12:00#"_s, dates), op.expected);
    }
}

TEST(Criteria, NullLikeAndJoinedTerms)
{
    const std::vector<Cell> cells = {Cell(), TextCell(""), TextCell("张三"), TextCell("Zhang*3")};
    const struct {
        QString criteria;
        std::string expected;
    } cases[] = {
        // Only "= null" finds NULL; every other comparison with NULL is false, even <>.
        {u"a = null"_s, "1000"},
        {u"a <> NULL"_s, "0111"},
        {u"a <> 'x'"_s, "0111"},
        {u"a = ''"_s, "0100"},
        {u"a like '*'"_s, "0111"},
        {u"a like '%三'"_s, "0010"},
        {u"a like 'zhang*'"_s, "0001"},
        {u"a like 'zhang'"_s, "0000"},  // the whole text must match
        {u"a like 'Z.ang*'"_s, "0000"}, // a dot is no wildcard
        {u"a = '张三' and a like '张*'"_s, "0010"},
        {u"a = '张三' AND a = 'x'"_s, "0000"},
        {u"[b c] = 'Zhang*3'"_s, "0001"}, // a bracketed name; the cell source ignores it
        {u"A = 'it''s'"_s, "0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pattern(c.criteria, cells), c.expected) << c.criteria.toStdString();

    // A number or date term never matches a cell that does not hold one.
    EXPECT_EQ(Pattern(u"a < 1"_s, {TextCell("x"), Cell(), TextCell("0")}), "001");
    EXPECT_EQ(Pattern(u"a <> #2001-01-01#"_s, {TextCell("x"), TextCell("2001/1/2")}), "01");
}

TEST(Criteria, MalformedCriteriaAreRefusedWithAReason)
{
    const QString bad[] = {
        u""_s,
        u"   "_s,
        u"nosuch = 1"_s,
        u"a"_s,
        u"a = "_s,
        u"a == 1"_s,
        u"a = 'open"_s,
        u"a = 1 or a = 2"_s,
        u"a like 3"_s,
        u"a < null"_s,
        u"a = #not a date#"_s,
        u"a = 1 and"_s,
        u"[a = 1"_s,
        u"a = 1 b = 2"_s,
        u"a ! 1"_s,
        u"a = 12abc"_s,
    };
    for (const QString& criteria : bad) {
        QString error;
        EXPECT_FALSE(data::Criteria::Parse(criteria, {u"a"_s}, error)) << criteria.toStdString();
        EXPECT_FALSE(error.isEmpty()) << criteria.toStdString();
    }
}

} // namespace
