/*
 * Checks the rules for ages and birthdays on plain values, and the storing of contacts against a
 * real database file. The database tests share a fixture that creates a new database for each
 * test, so row counts start from zero. Their usual path is to fill a record, insert it, open the
 * row again on the fixture's recordset and compare what is read back. Updating and deleting go by
 * 编号, which the database assigns, so those tests first fetch it from a stored row.
 */
#include "store/ContactStore.h"
#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "store/ContactRecord.h"
#include "store/DatabaseKey.h"
#include "store/DateTimeText.h"
#include "store/UpgradeSchema.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ScopedZone.h"

using namespace Qt::StringLiterals;

namespace {

// The text must be a number as a whole: 12岁 is stored as 0, not as 12. A stored 0 shows as an
// empty box, so -3 goes in as 0 and comes back blank, while 0.5 is above zero and survives
// unchanged.
TEST(ContactRules, AgeIsStoredOnlyWhenItsNumberIsAboveZero)
{
    struct Case {
        QString typed, stored, shownAgain;
    };
    const Case cases[] = {
        {u""_s, u"0"_s, u""_s},         {u"0"_s, u"0"_s, u""_s},    {u"-3"_s, u"0"_s, u""_s},
        {u"abc"_s, u"0"_s, u""_s},      {u"12岁"_s, u"0"_s, u""_s}, {u"25"_s, u"25"_s, u"25"_s},
        {u"0.5"_s, u"0.5"_s, u"0.5"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgeForStorage(c.typed), c.stored) << c.typed.toStdString();
        EXPECT_EQ(AgeForDisplay(AgeForStorage(c.typed)), c.shownAgain) << c.typed.toStdString();
    }
}

// The accepted years run from 1900 to 9999, with 1899-12-31 and 10000-1-1 just outside. Leap years
// count: 29 February passes for 2000 and is refused for 2001. A missing or non-numeric part
// refuses the date as a whole.
TEST(ContactRules, BirthdayIsARealDateOrNothing)
{
    struct Case {
        BirthdayTexts typed;
        QDate expected; // invalid: refused
    };
    const Case cases[] = {
        {{u"1980"_s, u"01"_s, u"01"_s}, QDate(1980, 1, 1)},
        {{u"1948"_s, u"5"_s, u"1"_s}, QDate(1948, 5, 1)},
        {{u"2000"_s, u"2"_s, u"29"_s}, QDate(2000, 2, 29)},
        {{u"1900"_s, u"12"_s, u"31"_s}, QDate(1900, 12, 31)},
        {{u"2001"_s, u"2"_s, u"29"_s}, QDate()},
        {{u"1980"_s, u"2"_s, u"30"_s}, QDate()},
        {{u"1980"_s, u"13"_s, u"1"_s}, QDate()},
        {{u"1980"_s, u"0"_s, u"1"_s}, QDate()},
        {{u"1980"_s, u""_s, u"1"_s}, QDate()},
        {{u"1980"_s, u"1"_s, u""_s}, QDate()},
        {{u"1980"_s, u"1"_s, u"32"_s}, QDate()},
        {{u"1980"_s, u"一"_s, u"1"_s}, QDate()},
        {{u"10000"_s, u"1"_s, u"1"_s}, QDate()},
        {{u"9999"_s, u"12"_s, u"31"_s}, QDate(9999, 12, 31)},
        {{u"1899"_s, u"12"_s, u"31"_s}, QDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> got = BirthdayFrom(c.typed);
        const std::string label =
            QString(c.typed.year + u'-' + c.typed.month + u'-' + c.typed.day).toStdString();
        // A refused date has no value to look at, so the loop moves on before the checks below,
        // which need one.
        if (!c.expected.isValid()) {
            EXPECT_FALSE(got.has_value()) << label;
            continue;
        }
        // ASSERT and not EXPECT, because the next lines dereference the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(got.has_value()) << label;
        EXPECT_EQ(got->date(), c.expected) << label;
        EXPECT_EQ(got->time(), QTime(0, 0)) << label;
    }
}

// A local date and time that falls into a skipped hour is not valid as such or gets moved, so a
// birthday built carelessly would lose its midnight. Both days run in all three zones, with UTC as
// the case where no midnight is missing.
TEST(ContactRules, BirthdayIsMidnightOfThatDayInEveryTimeZone)
{
    // Shanghai skipped the midnight of 1948-05-01, São Paulo that of 2018-11-04.
    for (const char* zone : {"Asia/Shanghai", "America/Sao_Paulo", "UTC"}) {
        // Declared inside the loop so that each zone object lives for one pass only.
        const tests::ScopedZone local(zone);
        for (const BirthdayTexts& day : {BirthdayTexts{u"1948"_s, u"5"_s, u"1"_s},
                                         BirthdayTexts{u"2018"_s, u"11"_s, u"4"_s}}) {
            const std::optional<QDateTime> birthday = BirthdayFrom(day);
            ASSERT_TRUE(birthday.has_value()) << zone;
            EXPECT_TRUE(birthday->isValid()) << zone;
            // The boxes hold unpadded numbers while the formatted text has two digits: 1948, 5, 1
            // becomes 1948-05-01 00:00:00.
            const QString expected = day.year + u'-' + day.month.rightJustified(2, u'0') + u'-' +
                                     day.day.rightJustified(2, u'0') + u" 00:00:00"_s;
            EXPECT_EQ(FormatDateTime(*birthday, 0), expected) << zone;
            EXPECT_EQ(BirthdayForDisplay(*birthday), day) << zone;
        }
    }
}

// Blanks and tabs count as empty, but a typed 0 does not. A half-filled date is therefore not
// taken for "no birthday"; BirthdayFrom gets to refuse it.
TEST(ContactRules, OnlyThreeEmptyBoxesMeanNoBirthday)
{
    const struct {
        BirthdayTexts typed;
        bool empty;
    } cases[] = {
        {{}, true},
        {{u" "_s, u""_s, u"\t"_s}, true},
        {{u""_s, u"7"_s, u"9"_s}, false},
        {{u"1980"_s, u""_s, u""_s}, false},
        {{u"0"_s, u"0"_s, u"0"_s}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BirthdayEmpty(c.typed), c.empty)
            << c.typed.year.toStdString() << "/" << c.typed.month.toStdString();
}

// Month and day come back without leading zeros, as 3 and 7. Years below 1900 show as three empty
// boxes, which matches the lowest year BirthdayFrom accepts.
TEST(ContactRules, StoredBirthdayShowsPlainNumbersOrNothing)
{
    EXPECT_EQ(BirthdayForDisplay(QDateTime(QDate(1980, 3, 7), QTime(0, 0))),
              (BirthdayTexts{u"1980"_s, u"3"_s, u"7"_s}));
    // A NULL date reads as 1 January 100.
    EXPECT_EQ(BirthdayForDisplay(QDateTime(QDate(100, 1, 1), QTime(0, 0))), BirthdayTexts{});
    EXPECT_EQ(BirthdayForDisplay(QDateTime(QDate(1899, 12, 31), QTime(0, 0))), BirthdayTexts{});
    EXPECT_EQ(BirthdayForDisplay(QDateTime()), BirthdayTexts{});
}

// Passed to UpgradeSchema in SetUp: a message shown while the database is being created fails the
// test, and a question is answered with no.
class NoMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString&) override
    {
        ADD_FAILURE() << message.toStdString();
    }
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

// GoogleTest makes a new fixture object for each test, so each one has its own directory,
// connection and recordset.
class ContactStoreDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        NoMessages messages;
        // The directory is new, so txl.dat does not exist yet, and creating it also counts as
        // Upgraded. The connection stays open afterwards; the tests use it without opening it
        // themselves. A fatal failure here keeps the test body from running.
        ASSERT_EQ(UpgradeSchema(connection, recordset, dir.filePath(u"txl.dat"_s),
                                DefaultDatabasePassword(), messages),
                  UpgradeOutcome::Upgraded);
    }

    // Every text field, listed here on its own so that a column the store forgets shows.
    static constexpr QString ContactRecord::*kTexts[] = {
        &ContactRecord::xm,   &ContactRecord::fl,   &ContactRecord::nl,   &ContactRecord::xb,
        &ContactRecord::dh,   &ContactRecord::sj,   &ContactRecord::cz,   &ContactRecord::qq,
        &ContactRecord::msn,  &ContactRecord::yx,   &ContactRecord::yb,   &ContactRecord::zz,
        &ContactRecord::zjlx, &ContactRecord::zjhm, &ContactRecord::khyh, &ContactRecord::yhzh,
        &ContactRecord::khm,  &ContactRecord::gsmc, &ContactRecord::gsdh, &ContactRecord::gscz,
        &ContactRecord::szbm, &ContactRecord::xzzw, &ContactRecord::gslx, &ContactRecord::gsdz,
        &ContactRecord::gswz, &ContactRecord::bz,   &ContactRecord::kjj};

    // Numbers the fields first, so dh holds 值5 and sj 值6, and two swapped columns would show up in
    // the comparison. Some fields then get quotes, a line break and SQL text, which must arrive as
    // plain data. The birthday is a day whose midnight Shanghai skipped. 编号 and time1 are left
    // unset.
    static ContactRecord Sample()
    {
        ContactRecord r;
        int i = 0;
        for (QString ContactRecord::*field : kTexts)
            r.*field = u"值"_s + QString::number(++i);
        r.xm = u"O'Brien \"张\""_s;
        r.fl = u"朋友's"_s;
        r.xb = u"女"_s;
        r.nl = u"33"_s;
        r.bz = u"第一行 'a'\n第二行 \"b\"; drop table txlsj; --"_s;
        r.srdate = QDateTime(QDate(1948, 5, 1), QTime(0, 0));
        r.time = QDateTime(QDate(2012, 3, 7), QTime(9, 5, 4));
        r.kjj = u"obz"_s;
        return r;
    }

    static void ExpectSameTexts(const ContactRecord& a, const ContactRecord& b)
    {
        for (QString ContactRecord::*field : kTexts)
            EXPECT_EQ(a.*field, b.*field) << (a.*field).toStdString();
    }

    int Rows() { return recordset.CountRows(u"txlsj"_s); }

    // Members are destroyed in reverse order: first the recordset, then the connection, and last
    // the directory that holds the database file. Moving dir below them would remove the directory
    // while the database is still open.
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
};

TEST_F(ContactStoreDb, AddedContactReadsBackWithEveryValueUnchanged)
{
    const ContactRecord sample = Sample();
    ASSERT_TRUE(InsertContact(connection, sample)) << connection.LastErrorText().toStdString();
    ASSERT_TRUE(OpenLastAddedContact(recordset));
    // A record of its own, so the later queries on the same recordset do not change it.
    const ContactRecord back = ReadContactRecord(recordset);
    ExpectSameTexts(back, sample);
    EXPECT_EQ(back.srdate.date(), QDate(1948, 5, 1));
    EXPECT_EQ(back.srdate.time(), QTime(0, 0));
    EXPECT_EQ(back.time.date(), QDate(2012, 3, 7));
    EXPECT_EQ(back.time.time(), QTime(9, 5, 4));
    // Not given when adding: reads as no date.
    EXPECT_LT(back.time1.date().year(), 1900);
    // Sample() sets no number; a positive one can only have come from the database.
    EXPECT_GT(back.编号, 0);
    EXPECT_EQ(StoredContactName(recordset, back.编号), sample.xm);
    EXPECT_EQ(CountContactsNamed(recordset, sample.xm), 1);
    // The name compares exactly.
    EXPECT_EQ(CountContactsNamed(recordset, u"O'Brien"_s), 0);
}

TEST_F(ContactStoreDb, EmptyBoxesAreStoredAsEmptyTextNotNull)
{
    // The text fields not set below remain null strings, which is the case under test.
    ContactRecord r;
    r.xm = u"甲"_s;
    r.nl = u"0"_s;
    r.srdate = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    r.time = QDateTime::currentDateTime();
    ASSERT_TRUE(InsertContact(connection, r));
    // In SQL a comparison with NULL is never true, so a single NULL among these four columns would
    // bring the count down to 0.
    ASSERT_TRUE(recordset.OpenSql(
        u"select count(*) from txlsj where fl = '' and bz = '' and kjj = '' and gswz = ''"_s));
    EXPECT_EQ(recordset.GetInteger(0), 1);
}

TEST_F(ContactStoreDb, NoDateIsStoredAsNull)
{
    // An invalid QDateTime spelled out is "0-00-00 -1:-1:-1"; a year below 1900 reads as
    // no date anyway.
    for (const QDateTime& none : {QDateTime(), QDateTime(QDate(1899, 12, 31), QTime(0, 0))}) {
        ContactRecord r = Sample();
        r.srdate = none;
        r.time = none;
        ASSERT_TRUE(InsertContact(connection, r));
        ASSERT_TRUE(OpenLastAddedContact(recordset));
        // UpdateContact finds its row by this number, so it is read back before the update.
        r.编号 = ReadContactRecord(recordset).编号;
        // Inserting does not store time1, so the update is what puts this value to the test.
        r.time1 = none;
        ASSERT_TRUE(UpdateContact(connection, r));
    }
    ASSERT_TRUE(recordset.OpenSql(
        u"select count(*) from txlsj where srdate is null and time is null and time1 is null"_s));
    // One row for each of the two kinds of missing date, counted only if all three columns are
    // NULL.
    EXPECT_EQ(recordset.GetInteger(0), 2);
}

TEST_F(ContactStoreDb, ChangedContactKeepsItsCreationTime)
{
    ContactRecord first = Sample();
    ASSERT_TRUE(InsertContact(connection, first));
    ContactRecord other = Sample();
    other.xm = u"别人"_s;
    // Inserted second, so OpenLastAddedContact yields this contact's number; the first one's is
    // looked up by name below.
    ASSERT_TRUE(InsertContact(connection, other));
    ASSERT_TRUE(OpenLastAddedContact(recordset));
    const int otherId = ReadContactRecord(recordset).编号;

    ContactRecord changed = Sample();
    ASSERT_TRUE(recordset.OpenSql(u"select 编号 from txlsj where xm = ?"_s, {first.xm}));
    changed.编号 = recordset.GetInteger(u"编号"_s);
    changed.xm = u"新名字"_s;
    // A null string equals an empty one in Qt, so the comparison below holds when the column reads
    // back as empty text.
    changed.bz = QString();
    changed.srdate = QDateTime(QDate(2000, 2, 29), QTime(0, 0));
    changed.time = QDateTime(QDate(2030, 1, 1), QTime(0, 0)); // must not be written
    changed.time1 = QDateTime(QDate(2013, 4, 5), QTime(6, 7, 8));
    ASSERT_TRUE(UpdateContact(connection, changed)) << connection.LastErrorText().toStdString();

    ASSERT_TRUE(OpenContact(recordset, changed.编号));
    const ContactRecord back = ReadContactRecord(recordset);
    ExpectSameTexts(back, changed);
    EXPECT_EQ(back.srdate.date(), QDate(2000, 2, 29));
    // Still the time from Sample(), not the 2030 date in the changed record; time1 is the one that
    // takes the new value.
    EXPECT_EQ(FormatDateTime(back.time, 0), u"2012-03-07 09:05:04"_s);
    EXPECT_EQ(FormatDateTime(back.time1, 0), u"2013-04-05 06:07:08"_s);
    // The other contact is untouched.
    EXPECT_EQ(StoredContactName(recordset, otherId), u"别人"_s);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(ContactStoreDb, TextsLongerThanTheirColumnAreRefusedAndLeaveNoTrace)
{
    ASSERT_TRUE(InsertContact(connection, Sample()));
    ASSERT_TRUE(OpenLastAddedContact(recordset));
    const int id = ReadContactRecord(recordset).编号;

    struct Case {
        QString ContactRecord::*field;
        QString value;
    };
    // Each value is too long for its column; for xm the limit is 20 characters, so 21 is the first
    // length refused.
    const Case cases[] = {
        {&ContactRecord::xm, QString(21, u'名')},
        {&ContactRecord::nl, u"1234"_s},
        {&ContactRecord::xb, u"男女x"_s},
    };
    for (const Case& c : cases) {
        // Starts from a fresh sample each time, so the one long field is the only reason for a
        // refusal.
        ContactRecord r = Sample();
        r.*c.field = c.value;
        EXPECT_FALSE(InsertContact(connection, r)) << c.value.toStdString();
        r.编号 = id;
        EXPECT_FALSE(UpdateContact(connection, r)) << c.value.toStdString();
    }
    EXPECT_EQ(Rows(), 1);
    ASSERT_TRUE(OpenContact(recordset, id));
    // The refused updates must not have written their other fields either.
    ExpectSameTexts(ReadContactRecord(recordset), Sample());

    // The widths are counted in characters: 20 Chinese characters fit.
    ContactRecord full = Sample();
    // These are 60 bytes in UTF-8, so a limit counted in bytes would refuse them.
    full.xm = QString(20, u'名');
    EXPECT_TRUE(InsertContact(connection, full));
}

// Nothing has been inserted, so any number misses, and there is no last contact to open.
TEST_F(ContactStoreDb, MissingContactReadsAsNothing)
{
    EXPECT_FALSE(OpenContact(recordset, 4711));
    EXPECT_EQ(StoredContactName(recordset, 4711), QString());
    EXPECT_FALSE(OpenLastAddedContact(recordset));
    EXPECT_EQ(CountContactsNamed(recordset, u"张三"_s), 0);
}

// Deletes the middle one of three, so that a neighbour lost on either side would be noticed.
TEST_F(ContactStoreDb, DeleteRemovesExactlyThatContact)
{
    for (const QString& name : {u"甲"_s, u"乙"_s, u"丙"_s}) {
        ContactRecord r = Sample();
        r.xm = name;
        ASSERT_TRUE(InsertContact(connection, r));
    }
    ASSERT_TRUE(recordset.OpenSql(u"select 编号 from txlsj where xm = ?"_s, {u"乙"_s}));
    const int id = recordset.GetInteger(u"编号"_s);
    EXPECT_TRUE(DeleteContact(connection, id));
    EXPECT_FALSE(OpenContact(recordset, id));
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(CountContactsNamed(recordset, u"甲"_s), 1);
    EXPECT_EQ(CountContactsNamed(recordset, u"丙"_s), 1);
}

} // namespace
