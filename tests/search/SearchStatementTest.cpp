/*
 * Checks the text and the bound values that BuildSearchStatement gives for a search, without a
 * database. A table pairs text, caption, match mode and ordering with the expected statement; a
 * second test covers captions that name no searchable field. SQL and values belong together, since
 * each question mark takes the value at its place in the list.
 */
#include "search/SearchStatement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// arg() puts the comparison in place of every %1 at once, so one template serves exact and fuzzy
// mode.
const QString kQuick =
    u"select * from txlsj where xm %1 or kjj %1 or fl %1 or dh %1 or cz %1 or gsdh %1 or "
    "gscz %1 or sj %1 or zjhm %1 or yhzh %1 or gsmc %1 order by +xm, 编号"_s;

// The typed text is bound once per column, so eleven columns need eleven equal values.
QVariantList Times(int n, const QString& value)
{
    QVariantList values;
    for (int i = 0; i < n; ++i)
        values.append(value);
    return values;
}

} // namespace

TEST(BuildSearchStatement, Table)
{
    const struct {
        QString text;
        QString caption;
        MatchMode mode;
        bool ordered;
        QString sql;
        QVariantList values;
    } cases[] = {
        // Quick search: eleven columns, always ordered.
        {u"zs"_s, u"快速查询："_s, MatchMode::Exact, true, kQuick.arg(u"= ? collate nocase"_s),
         Times(11, u"zs"_s)},
        {u"zs"_s, u"快速查询："_s, MatchMode::Fuzzy, false, kQuick.arg(u"like ?"_s),
         Times(11, u"%zs%"_s)},
        // The name also searches its pinyin initials.
        {u"张"_s, u"姓 名 ："_s, MatchMode::Fuzzy, true,
         u"select * from txlsj where xm like ? or kjj like ? order by +xm, 编号"_s,
         Times(2, u"%张%"_s)},
        {u"张三"_s, u"姓 名 ："_s, MatchMode::Exact, false,
         u"select * from txlsj where xm = ? collate nocase or kjj = ? collate nocase"_s,
         Times(2, u"张三"_s)},
        // Any other field alone; ordering as asked.
        {u"555"_s,
         u"电 话 ："_s,
         MatchMode::Exact,
         true,
         u"select * from txlsj where dh = ? collate nocase order by +xm, 编号"_s,
         {u"555"_s}},
        {u"555"_s,
         u"传 真 ："_s,
         MatchMode::Fuzzy,
         false,
         u"select * from txlsj where cz like ?"_s,
         {u"%555%"_s}},
        {u"x"_s,
         u"公司网址："_s,
         MatchMode::Exact,
         true,
         u"select * from txlsj where gswz = ? collate nocase order by +xm, 编号"_s,
         {u"x"_s}},
        // A one-field fuzzy search sorts by name.
        {u"a"_s,
         u"电 话 ："_s,
         MatchMode::Fuzzy,
         true,
         u"select * from txlsj where dh like ? order by +xm, 编号"_s,
         {u"%a%"_s}},
        // Typed text never reaches the statement; wildcards stay wildcards.
        {u"' or 1=1 --"_s,
         u"电 话 ："_s,
         MatchMode::Exact,
         true,
         u"select * from txlsj where dh = ? collate nocase order by +xm, 编号"_s,
         {u"' or 1=1 --"_s}},
        {u"5_%"_s,
         u"电 话 ："_s,
         MatchMode::Fuzzy,
         true,
         u"select * from txlsj where dh like ? order by +xm, 编号"_s,
         {u"%5_%%"_s}},
    };
    for (const auto& c : cases) {
        const SearchStatement s = BuildSearchStatement(c.text, c.caption, c.mode, c.ordered);
        EXPECT_TRUE(s.IsValid());
        EXPECT_EQ(s.sql, c.sql) << c.caption.toStdString();
        EXPECT_EQ(s.values, c.values) << c.caption.toStdString();
        // One value for each placeholder; a column added on one side only would break the binding.
        EXPECT_EQ(s.sql.count(u'?'), s.values.size());
    }
}

TEST(BuildSearchStatement, UnknownCaptionGivesNoStatement)
{
    // Captions must match to the letter: "姓名：" lacks the spaces of "姓 名 ：" and is therefore
    // unknown, as is an empty caption.
    for (const QString& caption : {u"姓名："_s, u"公司类型："_s, QString(), u"登录密码："_s}) {
        const SearchStatement s = BuildSearchStatement(u"a"_s, caption, MatchMode::Exact, true);
        EXPECT_FALSE(s.IsValid()) << caption.toStdString();
        // No values may be left over for a statement that does not exist.
        EXPECT_TRUE(s.values.isEmpty());
    }
}
