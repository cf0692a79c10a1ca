/*
 * Checks the zh collation and the foldcase SQL function through ordinary queries on an open
 * connection. The first test sorts and compares names in a column declared with the collation; the
 * second compares pairs of bound texts after folding both sides.
 */
#include "OpenedDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ZhCollation : public testdb::OpenedDatabase<> {};

TEST_F(ZhCollation, OrdersNamesByPinyinAndKeepsEqualityExact)
{
    // The collation belongs to the column, so it governs both the order by and the = comparisons
    // below.
    Open(u"k"_s, {u"create table t (xm varchar(20) collate zh)"_s});
    for (const QString& name : {u"张三"_s, u"李四"_s, u"王五"_s, u"阿宝"_s, u"张"_s, u"abc"_s})
        ASSERT_TRUE(connection.Execute(u"insert into t values (?)"_s, {name}));

    ASSERT_TRUE(rs.OpenSql(u"select xm from t where xm not in ('张', 'abc') order by xm"_s));
    QStringList order;
    for (; !rs.IsEof(); rs.MoveNext())
        order << rs.GetText("xm");
    // By pinyin this is a, li, wang, zhang.
    EXPECT_EQ(order, (QStringList{u"阿宝"_s, u"李四"_s, u"王五"_s, u"张三"_s}));

    // Digits and Latin names come before Chinese ones, as in the Chinese sort order of Windows.
    ASSERT_TRUE(connection.Execute(u"insert into t values (?)"_s, {u"007"_s}));
    ASSERT_TRUE(
        rs.OpenSql(u"select xm from t where xm not in ('张', '李四', '王五') order by xm"_s));
    order.clear();
    for (; !rs.IsEof(); rs.MoveNext())
        order << rs.GetText("xm");
    EXPECT_EQ(order, (QStringList{u"007"_s, u"abc"_s, u"阿宝"_s, u"张三"_s}));

    // Texts must match in full: 张 does not count 张三, and a trailing space or another case makes a
    // different value.
    const struct {
        QString value;
        int count;
    } cases[] = {{u"张三"_s, 1}, {u"张"_s, 1}, {u"张三 "_s, 0}, {u"ABC"_s, 0}, {u"abc"_s, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(rs.OpenSql(u"select count(*) from t where xm = ?"_s, {c.value}));
        EXPECT_EQ(rs.GetInteger(0), c.count) << c.value.toStdString();
    }
}

TEST_F(ZhCollation, FoldCaseIgnoresCaseAndNothingElse)
{
    Open(u"k"_s, {u"create table t (a text, b text)"_s});
    // Folding may change the length, as ß equals SS, but accents, width and trailing spaces still
    // count.
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {u"ACME"_s, u"acme"_s, true},   {u"O'Brien's"_s, u"o'BRIEN'S"_s, true},
        {u"ÄRZTE"_s, u"ärzte"_s, true}, {u"STRASSE"_s, u"straße"_s, true},
        {u"ΣΟΦΙΑ"_s, u"σοφια"_s, true}, {u"ＡＢ"_s, u"ａｂ"_s, true}, // full width stays full
        {u"ＡＢ"_s, u"ab"_s, false},    {u"arzte"_s, u"ärzte"_s, false},
        {u"同事"_s, u"同事"_s, true},   {u"同事"_s, u"同学"_s, false},
        {u"acme "_s, u"acme"_s, false}, {QString(), QString(), true}, // "" is a value too
        {u"Ꙁ"_s, u"ꙁ"_s, true},         {u"同事Abc"_s, u"同事aBC"_s, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rs.OpenSql(u"select foldcase(?) = foldcase(?)"_s, {c.a, c.b}));
        // A comparison with NULL gives NULL, which GetInteger reads as 0, so the pair of empty
        // texts passes only if both stay values.
        EXPECT_EQ(rs.GetInteger(0), c.same ? 1 : 0)
            << c.a.toStdString() << " / " << c.b.toStdString();
    }
    // NULL stays NULL: it is no value and equals nothing, not even "".
    ASSERT_TRUE(rs.OpenSql(u"select foldcase(?) is null, foldcase(?) = ''"_s, {QVariant(), u""_s}));
    EXPECT_EQ(rs.GetInteger(0), 1);
    EXPECT_EQ(rs.GetInteger(1), 1);
}

} // namespace
