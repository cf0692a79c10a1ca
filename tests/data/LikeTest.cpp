/*
 * Checks LIKE matching at two levels: first data::LikeMatches called directly with a table of
 * patterns and texts, then the same rules reached through SQL statements on an opened connection.
 * The second part shows that connections use this matcher for the like operator, its escape form
 * and the like() function.
 */
#include "OpenedDatabase.h"
#include "data/LikeFunction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The matcher takes UTF-8 with lengths in bytes, not in QString units. p and t are named so that
// the buffers outlive the call. An escape of 0 means there is none.
bool Like(const QString& pattern, const QString& text, char32_t escape = 0)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    return data::LikeMatches(p.constData(), int(p.size()), t.constData(), int(t.size()), escape);
}

TEST(LikeMatches, Table)
{
    const struct {
        QString pattern, text;
        char32_t escape;
        bool matches;
    } cases[] = {
        {u"%张%"_s, u"阿张三"_s, 0, true},    {u"%张%"_s, u"李四"_s, 0, false},
        {u"张_"_s, u"张三"_s, 0, true}, // one character, not one byte
        {u"张_"_s, u"张"_s, 0, false},        {u"张_"_s, u"张三丰"_s, 0, false},
        {u"%"_s, QString(), 0, true},         {QString(), QString(), 0, true},
        {QString(), u"a"_s, 0, false},        {u"abc"_s, u"ABC"_s, 0, true}, // ASCII letters fold
        {u"%ltd"_s, u"ACME LTD"_s, 0, true},  {u"ä"_s, u"Ä"_s, 0, false},    // other letters do not
        {u"a%b%c"_s, u"aXbYc"_s, 0, true},    {u"a%b%c"_s, u"aXcYb"_s, 0, false},
        {u"%a%b"_s, u"ab ab ac"_s, 0, false}, {u"%a_c"_s, u"abab abc"_s, 0, true},
        {u"%%%b"_s, u"aab"_s, 0, true},       {u"_%_"_s, u"a"_s, 0, false},
        {u"_%_"_s, u"ab"_s, 0, true},         {u"100!%"_s, u"100%"_s, U'!', true},
        {u"100!%"_s, u"1000"_s, U'!', false}, {u"a!_c"_s, u"abc"_s, U'!', false},
        {u"a!_c"_s, u"a_c"_s, U'!', true},    {u"a!"_s, u"a"_s, U'!', false},
        {u"100%"_s, u"1000"_s, 0, true},
    };
    // Some rows worth knowing: "_%_" needs at least two characters, and a pattern that ends in its
    // escape character, "a!", matches nothing, not even "a".
    for (const auto& c : cases)
        EXPECT_EQ(Like(c.pattern, c.text, c.escape), c.matches)
            << c.pattern.toStdString() << " / " << c.text.toStdString();
}

class LikeFunction : public testdb::OpenedDatabase<> {};

TEST_F(LikeFunction, ConnectionsUseItInStatements)
{
    Open(u"k"_s, {u"create table t (x text)"_s});
    // A value the engine's own LIKE would take hours over with these wildcards.
    const QString value = QString(60, u'a');
    ASSERT_TRUE(connection.Execute(u"insert into t values (?), (?), (null)"_s, {value, u"x%y"_s}));

    // The rows are sixty a's, "x%y" and NULL. The first pattern wants a b that never comes, which
    // makes a backtracking matcher try a huge number of splits. not like 'A%' leaves only "x%y",
    // since the a's match without regard to case. like() takes the pattern first: in X_Y the
    // underscore stands for the percent sign.
    const struct {
        QString sql;
        QVariantList values;
        int count;
    } cases[] = {
        {u"select * from t where x like ?"_s, {u"%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b%"_s}, 0},
        {u"select * from t where x like ?"_s, {u"%a%a%a%a%a%a%a%a%a%a%a%a%a%a%"_s}, 1},
        {u"select * from t where x like ? escape '\\'"_s, {u"x\\%y"_s}, 1},
        {u"select * from t where x like ? escape '\\'"_s, {u"x\\%"_s}, 0},
        {u"select * from t where x not like ?"_s, {u"A%"_s}, 1}, // NULL is neither
        {u"select * from t where like(?, x)"_s, {u"X_Y"_s}, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rs.OpenSql(c.sql, c.values)) << c.sql.toStdString();
        EXPECT_EQ(rs.RecordCount(), c.count) << c.values.first().toString().toStdString();
    }
    // A longer escape is refused as the engine refuses it.
    EXPECT_FALSE(rs.OpenSql(u"select * from t where x like 'a' escape 'ab'"_s));
}

} // namespace
