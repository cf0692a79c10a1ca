/*
 * Checks that dates keep their wall-clock fields on the way into and out of the database, whatever
 * the local time zone. The fixture is run once per zone name; it opens a small table whose rows
 * hold dates both as text and as day numbers, and the tests then read, write and filter them
 * through the shared connection and recordset. Results are compared as text by reading the table
 * back in id order. A separate test at the end covers the function that spells a date-time as
 * text, without any database.
 */
#include "OpenedDatabase.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/SqlSupport.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ScopedZone.h"

using namespace Qt::StringLiterals;

namespace {

// Date-times are wall-clock values: the same fields in every local time zone, also on days
// when daylight saving skips midnight (1948-05-01 in Shanghai, 2018-11-04 in São Paulo) or
// another hour (2018-03-25 01:30 in London).
class WallClockDateTest : public testdb::OpenedDatabase<::testing::TestWithParam<const char*>> {
protected:
    void SetUp() override
    {
        // Rows 4 to 6 hold day numbers instead of text, with the time as the fraction of a day:
        // 17654 must read as 1948-05-01 and 43408.5 as 2018-11-04 12:00.
        Open(u"k"_s, {u"create table t (id integer primary key, d datetime)"_s,
                      u"insert into t values (1, '1948-05-01 00:00:00'), "
                      u"(2, '2018-11-04 00:00:00'), (3, '2018-03-25 01:30:00'), "
                      u"(4, 17654), (5, 43408.5), (6, 43184.5)"_s});
    }

    // The stored text of every row, in id order.
    QStringList StoredTexts()
    {
        // Reopens the shared recordset, so a caller's own position in it is lost.
        QStringList texts;
        // A failed query yields one odd entry, which can't equal the six expected texts and shows
        // up in the failure message.
        if (!rs.OpenSql(u"select d from t order by id"_s))
            return {u"query failed"_s};
        for (; !rs.IsEof(); rs.MoveNext())
            texts << rs.GetText("d");
        return texts;
    }

    // Built together with the fixture, so the zone is handed over before SetUp opens the database.
    const tests::ScopedZone zone{GetParam()};
};

// In id order; the last three entries are what the day numbers in rows 4 to 6 must turn into.
const QStringList kWallClock = {
    u"1948-05-01 00:00:00"_s, u"2018-11-04 00:00:00"_s, u"2018-03-25 01:30:00"_s,
    u"1948-05-01 00:00:00"_s, u"2018-11-04 12:00:00"_s, u"2018-03-25 12:00:00"_s,
};

TEST_P(WallClockDateTest, StoredTimesReadBackAndAreWrittenBackUnchanged)
{
    ASSERT_TRUE(rs.OpenSql(u"select id, d from t order by id"_s));
    // Values are gathered first and written in a second pass, so that no update runs while the
    // recordset is still being walked.
    QList<QVariantList> writes;
    for (const QString& expected : kWallClock) {
        SCOPED_TRACE(expected.toStdString());
        ASSERT_FALSE(rs.IsEof());
        const QDateTime value = rs.GetDate("d");
        EXPECT_TRUE(value.isValid());
        // QTime's default text is HH:mm:ss, which makes the joined text directly comparable with
        // the stored form.
        EXPECT_EQ(value.date().toString(u"yyyy-MM-dd"_s) + u' ' + value.time().toString(),
                  expected);
        writes << QVariantList{value, rs.GetInteger("id")};
        rs.MoveNext();
    }
    for (const QVariantList& write : writes)
        ASSERT_TRUE(connection.Execute(u"update t set d = ? where id = ?"_s, write));
    EXPECT_EQ(StoredTexts(), kWallClock);

    // The same through the recordset's own writer.
    ASSERT_TRUE(rs.OpenSql(u"select id, d from t order by id"_s));
    // There is no Update() here: the test counts on SetDate or the following MoveNext to store
    // each edit before StoredTexts reopens the recordset.
    for (; !rs.IsEof(); rs.MoveNext())
        ASSERT_TRUE(rs.SetDate("d", rs.GetDate("d")));
    EXPECT_EQ(StoredTexts(), kWallClock);
}

TEST_P(WallClockDateTest, DatesMadeByCallersAreStoredAsTheirFields)
{
    // With the table empty, SQLite hands out rising ids again, so reading by id gives the order of
    // insertion.
    ASSERT_TRUE(connection.Execute(u"delete from t"_s));
    // A local date-time in a gap is invalid to Qt, yet its fields are what the user meant.
    const QVariantList values = {
        QDateTime(QDate(1948, 5, 1), QTime(0, 0)),
        QDateTime(QDate(2018, 11, 4), QTime(0, 0)),
        QDateTime(QDate(2018, 3, 25), QTime(1, 30)),
        QDate(1948, 5, 1),
        QDateTime(QDate(2018, 11, 4), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(2018, 3, 25), QTime(12, 0), Qt::OffsetFromUTC, 3600),
    };
    // The last two values carry a zone of their own and must still be stored as 12:00. Converting
    // the one with the 3600-second offset to UTC would give 11:00.
    for (const QVariant& value : values)
        ASSERT_TRUE(connection.Execute(u"insert into t (d) values (?)"_s, {value}));
    EXPECT_EQ(StoredTexts(), kWallClock);

    ASSERT_TRUE(connection.Execute(u"delete from t"_s));
    ASSERT_TRUE(rs.OpenSql(u"select id, d from t"_s));
    for (const QVariant& value : values) {
        ASSERT_TRUE(rs.AddNew());
        // SetDate takes a date-time, so the bare date becomes midnight in UTC, which has no gaps.
        // The local start of 1948-05-01 in Shanghai would be later than 00:00.
        ASSERT_TRUE(rs.SetDate("d", value.typeId() == QMetaType::QDate
                                        ? value.toDate().startOfDay(Qt::UTC)
                                        : value.toDateTime()));
        ASSERT_TRUE(rs.Update()) << rs.LastErrorText().toStdString();
    }
    EXPECT_EQ(StoredTexts(), kWallClock);
    // An invalid value is no date at all.
    ASSERT_TRUE(rs.OpenSql(u"select id, d from t order by id"_s));
    // Only the first row is edited; the recordset still stands on it when it is read back below.
    ASSERT_TRUE(rs.SetDate("d", QDateTime()));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.GetText("d"), QString());
    // An empty field reads as 1 January 100 instead of an invalid date.
    EXPECT_EQ(rs.GetDate("d").date(), QDate(100, 1, 1));
}

TEST_P(WallClockDateTest, DateCriteriaMatchTheWallClock)
{
    ASSERT_TRUE(rs.OpenSql(u"select id, d from t order by id"_s));
    // The counts follow from the six rows: 1948-05-01 is in rows 1 and 4, noon on 2018-11-04 only
    // in row 5, that whole day in rows 2 and 5, and 01:30 only in row 3.
    const struct {
        QString filter;
        int rows;
    } cases[] = {
        {u"d = #1948-05-01#"_s, 2},
        {u"d = #2018-11-04 12:00#"_s, 1},
        {u"d >= #2018-11-04# and d < #2018-11-05#"_s, 2},
        {u"d > #2018-03-25 01:00# and d < #2018-03-25 02:00#"_s, 1},
    };
    for (const auto& c : cases) {
        // Each filter has to replace the one before it; if they added up, the second case would
        // match nothing.
        ASSERT_TRUE(rs.SetFilter(c.filter)) << c.filter.toStdString();
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.filter.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, WallClockDateTest,
                         ::testing::Values("UTC", "Asia/Shanghai", "America/Sao_Paulo",
                                           "Europe/London"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "Asia/Shanghai" becomes "Asia_Shanghai".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });

} // namespace

TEST(DateTimeText, SpellsEveryYearAsQtDoes)
{
    // Covers years shorter and longer than four digits and one before year 1, with Qt's own
    // spelling as the yardstick.
    for (const int year : {1, 9, 999, 1899, 1900, 2024, 9999, 10000, -1}) {
        SCOPED_TRACE(year);
        const QDateTime moment(QDate(year, 2, 3), QTime(4, 5, 6));
        EXPECT_EQ(data::DateTimeText(moment), moment.date().toString(u"yyyy-MM-dd"_s) + u' ' +
                                                  moment.time().toString(u"HH:mm:ss"_s));
    }
    // The milliseconds are cut off, not rounded; rounding up would move this moment into 2025.
    EXPECT_EQ(data::DateTimeText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))),
              u"2024-12-31 23:59:59"_s);
    EXPECT_EQ(data::DateTimeText(QDateTime()), QString());
}
