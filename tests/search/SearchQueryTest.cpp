/*
 * Runs the search statements against a small contact store that is built anew in a temporary
 * directory for every test. Most tests hand a text, a field caption and a match mode to Names,
 * which builds the statement, opens it and returns the names in result order. The time limit test
 * goes through RunSearch instead, and the order test compares record numbers. All of them share
 * one connection and one recordset, so a result has to be read before the next statement is
 * opened.
 */
#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "index/PinyinInitials.h"
#include "search/SearchRun.h"
#include "search/SearchStatement.h"
#include "store/Schema.h"
#include "store/UpgradeSchema.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the message windows so that nothing waits for a user: messages are kept in a list
// and every question is answered no.
class SilentMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString&) override { shown.append(message); }
    bool AskConfirm(const QString&, const QString&) override { return false; }
    QStringList shown;
};

// The search statements run against a small store.
class SearchQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store file does not exist yet, so the upgrade builds the tables the inserts below
        // need. Its outcome for a new file is Upgraded.
        ASSERT_EQ(
            UpgradeSchema(connection, recordset, dir.filePath(u"txl.dat"_s), u"k"_s, messages),
            UpgradeOutcome::Upgraded);
        // The rows are chosen to collide: 13900000000 is the phone of 李四 and the mobile of 张三, and
        // one name has a quote and one phone a percent sign, both of which mean something in SQL.
        const struct {
            QString xm, dh, sj;
        } rows[] = {
            {u"张三"_s, u"5551234"_s, u"13900000000"_s},
            {u"李四"_s, u"13900000000"_s, u"777"_s},
            {u"O'Brien"_s, u"100%"_s, QString()},
            {u"阿张"_s, u"888"_s, QString()},
        };
        // The initials column is filled from the name here, which is what lets "zs" find 张三; the
        // insert does not derive it.
        for (const auto& r : rows)
            ASSERT_TRUE(
                connection.Execute(u"insert into txlsj (xm, kjj, dh, sj) values (?, ?, ?, ?)"_s,
                                   {r.xm, PinyinInitials(r.xm), r.dh, r.sj}));
        // One contact with a value of its own in every column the quick search reads.
        ASSERT_TRUE(connection.Execute(
            u"insert into txlsj (xm, kjj, fl, dh, cz, gsdh, gscz, sj, zjhm, yhzh, gsmc) "
            "values ('王五', 'ww', '同事', '6101', '6102', '6103', '6104', '6105', "
            "'110105199001011234', '6222020200112233', 'ACME Ltd')"_s));
    }

    // Returns the names in the order of the result, so a comparison checks the sorting as well as
    // the matches.
    QStringList Names(const QString& text, const QString& caption, MatchMode mode)
    {
        const SearchStatement s = BuildSearchStatement(text, caption, mode, true);
        QStringList names;
        // A statement that fails gives a marker, not an empty list, since several cases expect an
        // empty list and would otherwise pass on an error.
        if (!recordset.OpenSql(s.sql, s.values))
            return {u"<failed>"_s};
        for (int i = 0; i < recordset.RecordCount(); ++i, recordset.MoveNext())
            names.append(recordset.GetText(u"xm"_s));
        return names;
    }

    // Members are destroyed in reverse order, so the recordset and the connection are gone before
    // the directory with their file is removed.
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    SilentMessages messages;
};

TEST_F(SearchQuery, FindsWhatTheRulesSay)
{
    const struct {
        QString text, caption;
        MatchMode mode;
        QStringList names;
    } cases[] = {
        {u"zs"_s, u"快速查询："_s, MatchMode::Exact, {u"张三"_s}}, // pinyin initials
        {u"13900000000"_s,
         u"快速查询："_s,
         MatchMode::Exact,
         {u"李四"_s, u"张三"_s}},                                           // phone or mobile
        {u"张"_s, u"姓 名 ："_s, MatchMode::Fuzzy, {u"阿张"_s, u"张三"_s}}, // ordered by pinyin
        {u"z"_s, u"姓 名 ："_s, MatchMode::Fuzzy, {u"阿张"_s, u"张三"_s}},  // az, zs
        {u"张"_s, u"姓 名 ："_s, MatchMode::Exact, {}},
        {u"13900000000"_s,
         u"电 话 ："_s,
         MatchMode::Exact,
         {u"李四"_s}}, // the mobile does not count
        {u"O'Brien"_s, u"姓 名 ："_s, MatchMode::Exact, {u"O'Brien"_s}}, // quotes are literal
        {u"') or 1=1 --"_s, u"快速查询："_s, MatchMode::Fuzzy, {}},
        {u"100%"_s, u"电 话 ："_s, MatchMode::Exact, {u"O'Brien"_s}}, // exact: '%' is literal
        {u"000"_s, u"手 机 ："_s, MatchMode::Fuzzy, {u"张三"_s}},
    };
    // The text goes into the failure message, because the loop itself does not tell which case
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.text, c.caption, c.mode), c.names) << c.text.toStdString();
}

TEST_F(SearchQuery, QuickSearchComparesEachColumnWhole)
{
    const QString quick = u"快速查询："_s;
    // Every column the quick search reads finds the contact by its whole value, in any
    // letter case; a part of a value finds nothing in exact mode and the contact in fuzzy.
    for (const QString& value :
         {u"ww"_s, u"WW"_s, u"同事"_s, u"6101"_s, u"6102"_s, u"6103"_s, u"6104"_s, u"6105"_s,
          u"110105199001011234"_s, u"6222020200112233"_s, u"ACME Ltd"_s, u"acme ltd"_s}) {
        // Equal lists mean one row exactly, so a contact whose value fits is not listed twice.
        EXPECT_EQ(Names(value, quick, MatchMode::Exact), QStringList{u"王五"_s})
            << value.toStdString();
        // The value without its last character: 6101 becomes 610, which equals no stored value.
        // The five numbers differ only in that digit, so each of them tests its own column.
        EXPECT_EQ(Names(value.left(value.size() - 1), quick, MatchMode::Exact), QStringList{})
            << value.toStdString();
    }
    // 610 is part of five columns of the same contact, which is still listed once, since the
    // columns are joined by "or" over one row. 1990 lies in the middle of the zjhm value.
    for (const QString& part : {u"同"_s, u"610"_s, u"1990"_s, u"acme"_s, u"LTD"_s})
        EXPECT_EQ(Names(part, quick, MatchMode::Fuzzy), QStringList{u"王五"_s})
            << part.toStdString();
    // Columns outside the eleven are not searched.
    ASSERT_TRUE(connection.Execute(u"update txlsj set yx = 'ww@example.com' where xm = '王五'"_s));
    // Searches for "example" and not for "ww", which would find the contact through its initials
    // anyway.
    EXPECT_EQ(Names(u"example"_s, quick, MatchMode::Fuzzy), QStringList{});
}

TEST_F(SearchQuery, NameSearchReadsNameAndInitials)
{
    const QString name = u"姓 名 ："_s;
    EXPECT_EQ(Names(u"zs"_s, name, MatchMode::Fuzzy), QStringList{u"张三"_s});
    // Capitals find the initials stored in lower case, even in exact mode.
    EXPECT_EQ(Names(u"ZS"_s, name, MatchMode::Exact), QStringList{u"张三"_s});
    EXPECT_EQ(Names(u"o'brien"_s, name, MatchMode::Exact), QStringList{u"O'Brien"_s});
    EXPECT_EQ(Names(u"三"_s, name, MatchMode::Fuzzy), QStringList{u"张三"_s});
}

TEST_F(SearchQuery, ASearchPastItsTimeLimitFindsNothing)
{
    // One transaction around the 3000 inserts, so they are committed once instead of one by one.
    ASSERT_TRUE(connection.BeginTrans());
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, dh) values (?, '42')"_s,
                                       {QString(u"n"_s + QString::number(i))}));
    ASSERT_TRUE(connection.CommitTrans());
    // No contact of the fixture has the phone 42, so the count must be exactly the 3000 rows added
    // here.
    const SearchStatement statement =
        BuildSearchStatement(u"42"_s, u"电 话 ："_s, MatchMode::Exact, false);
    EXPECT_EQ(RunSearch(connection, recordset, statement), 3000);
    // With a limit of 0 the same statement that just found 3000 rows is cut off. The result is 0
    // with the recordset closed, not a part of the rows.
    EXPECT_EQ(RunSearch(connection, recordset, statement, 0), 0);
    EXPECT_FALSE(recordset.IsOpen());
    // The limit goes with the search: the next statement runs as long as it needs.
    ASSERT_TRUE(recordset.OpenSql(statement.sql, statement.values));
    EXPECT_EQ(recordset.RecordCount(), 3000);
    // An empty statement counts as finding nothing.
    EXPECT_EQ(RunSearch(connection, recordset, SearchStatement{}), 0);
}

} // namespace

// The name order the lists and searches use is the order the xm index gives, equal names
// (many here) by 编号, Chinese by pinyin after digits and Latin letters, letter case apart.
TEST_F(SearchQuery, NameOrderIsTheOrderOfTheNameIndex)
{
    // 17 names with many repeats and three spellings of abc, so ties and letter case both come
    // into play.
    const QStringList names = {u"张伟"_s, u"abc"_s,   u"ABC"_s,  u"张伟"_s, u"12"_s,  u"李四"_s,
                               u"Abc"_s,  u"张伟"_s,  u"阿张"_s, u"abc"_s,  u"2"_s,   u"张三"_s,
                               u"李四"_s, u"zhang"_s, u"张"_s,   u"abc"_s,  u"张伟"_s};
    const QStringList groups = {u"家人"_s, u"同事"_s, u"家人"_s};
    ASSERT_TRUE(connection.BeginTrans());
    // Three rounds give 51 rows. The shift by round puts every name twice into 家人 and once into
    // 同事, so equal names lie scattered over the groups.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < names.size(); ++i)
            ASSERT_TRUE(connection.Execute(
                u"insert into txlsj (xm, kjj, fl, dh) values (?, ?, ?, '42')"_s,
                {names[i], PinyinInitials(names[i]), groups[(i + round) % groups.size()]}));
    ASSERT_TRUE(connection.CommitTrans());

    // Compares record numbers because equal names would hide two rows that had changed places. It
    // uses EXPECT since a failing ASSERT returns without a value, which a lambda returning a list
    // cannot do.
    const auto ids = [this](const QString& sql, const QVariantList& values) {
        QList<int> found;
        EXPECT_TRUE(recordset.OpenSql(sql, values)) << sql.toStdString();
        for (; !recordset.IsEof(); recordset.MoveNext())
            found.append(recordset.GetInteger(u"编号"_s));
        return found;
    };
    const QString byIndex = u" order by xm"_s;
    const struct {
        QString where;
        QVariantList values;
    } filters[] = {
        {QString(), {}},
        {u" where foldcase(fl) = foldcase(?)"_s, {u"家人"_s}},
    };
    for (const auto& f : filters) {
        const QList<int> today = ids(u"select * from txlsj"_s + f.where + byIndex, f.values);
        // Guards against comparing two empty lists: there are 56 rows in all, and 34 of them in
        // 家人.
        EXPECT_GT(today.size(), 10);
        EXPECT_EQ(ids(u"select * from txlsj"_s + f.where + kNameOrder, f.values), today);
    }
    // "42" is the phone of all 51 rows inserted here, the largest result to be sorted; the other
    // texts match through names or initials.
    for (const QString& text : {u"张"_s, u"abc"_s, u"42"_s, u"z"_s}) {
        for (const MatchMode mode : {MatchMode::Fuzzy, MatchMode::Exact}) {
            const SearchStatement s = BuildSearchStatement(text, u"快速查询："_s, mode, true);
            QString walked = s.sql;
            walked.replace(kNameOrder, byIndex);
            // If the replacement changed nothing, the statement would be compared with itself and
            // the check below would pass for no reason.
            ASSERT_NE(walked, s.sql);
            EXPECT_EQ(ids(s.sql, s.values), ids(walked, s.values)) << text.toStdString();
        }
    }
}
