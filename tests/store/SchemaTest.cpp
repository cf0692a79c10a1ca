/*
 * Runs the storage layer against real database files: creating the blank file, upgrading it,
 * finding damage, and reading contacts and choice lists back. Each test gets its own temporary
 * folder, and most begin by letting UpgradeSchema create and upgrade the file there. Tests of a
 * later start close the shared recordset and connection, then call UpgradeSchema again with new
 * ones on the same path. Messages and choice lists go to in-memory fakes, so what the user would
 * see can be compared as plain string lists.
 */
#include "store/Schema.h"
#include "access/PasswordDigest.h"
#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "store/BlankDatabase.h"
#include "store/ChoiceList.h"
#include "store/ChoiceLists.h"
#include "store/ContactRecord.h"
#include "store/DatabaseKey.h"
#include "store/UpgradeSchema.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RecordedMessages final : public UserMessages {
public:
    // Keeps the first argument of each call in call order, so an empty list means that nothing was
    // shown and a full comparison also checks the order.
    void ShowMessage(const QString& message, const QString&) override { shown.append(message); }
    bool AskConfirm(const QString&, const QString&) override { return false; }
    QStringList shown;
};

class FakeChoiceList final : public ChoiceList {
public:
    void Clear() override { items.clear(); }
    void AddItem(const QString& text) override { items.append(text); }
    void SetText(const QString& value) override { text = value; }
    // QList::value gives an empty string for an index out of range instead of asserting.
    QString ItemText(int index) const override { return items.value(index); }
    int Count() const override { return int(items.size()); }
    QStringList items;
    // Starts with a value no fill would give, so a fill that forgets to set the text is noticed
    // even when the expected text is empty.
    QString text = u"stale"_s;
};

class ContactStore : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Gives -1 when the query fails. The count comes from the result's columns, so an empty table
    // works too. The shared recordset stays open on txlsj afterwards, which lets a caller go on to
    // ask it for field names.
    int ContactColumns()
    {
        return recordset.OpenSql(u"select * from txlsj limit 1"_s) ? recordset.FieldCount() : -1;
    }

    // Opens the store, upgrading it, and expects no message.
    void OpenUpgraded()
    {
        // ASSERT macros return from the function they stand in, which is why this helper has to be
        // void.
        ASSERT_EQ(UpgradeSchema(connection, recordset, path, key, messages),
                  UpgradeOutcome::Upgraded);
        ASSERT_TRUE(messages.shown.isEmpty());
    }

    // Adds a row with one column filled and the others left to their defaults. The column name is
    // joined into the SQL, so it must be a plain identifier; the value is bound and may hold
    // quotes.
    bool Insert(const QString& column, const QString& value)
    {
        return connection.Execute(u"insert into txlsj ("_s + column + u") values (?)"_s, {value});
    }

    // The order of these members matters: path is built from dir, so dir must be initialised
    // first. Destruction runs in reverse, so the recordset and connection go before the folder is
    // removed.
    QTemporaryDir dir;
    QString path = dir.filePath(u"txl.dat"_s);
    QString key = DefaultDatabasePassword();
    AdoConnection connection;
    AdoRecordset recordset;
    RecordedMessages messages;
};

TEST_F(ContactStore, BlankDatabaseHasTheTemplateContentsAndOpensOnlyWithItsKey)
{
    ASSERT_TRUE(WriteBlankDatabase(path, key));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"txl.dat"_s});
    EXPECT_FALSE(WriteBlankDatabase(path, key)); // never overwrites

    AdoConnection wrong;
    // The key is checked by the open itself: a wrong or empty one fails here, before any query is
    // run.
    EXPECT_FALSE(wrong.OpenAccess(path, u"907918"_s));
    EXPECT_FALSE(wrong.OpenAccess(path, QString()));

    ASSERT_TRUE(connection.OpenAccess(path, key));
    ASSERT_TRUE(recordset.Attach(connection));
    // The blank file has 47 contact columns; the upgrade later brings them to 49.
    EXPECT_EQ(ContactColumns(), 47);
    // The columns a restore asks of a backup are exactly these.
    ASSERT_TRUE(recordset.OpenSql(u"pragma table_info(txlsj)"_s));
    QStringList names;
    // In SQLite's table_info result, field 1 is the column name, and the rows come in table order.
    // The comparison therefore fixes the order of the columns as well as their names.
    for (int r = 0; r < recordset.RecordCount(); ++r, recordset.MoveNext())
        names.append(recordset.GetText(1));
    EXPECT_EQ(names, BlankContactColumnNames());
    EXPECT_EQ(recordset.CountRows(u"txlsj"_s), 0);
    for (const QString& table : {u"fxsj"_s, u"gslxsj"_s, u"js"_s})
        EXPECT_EQ(recordset.CountRows(table), 0) << table.toStdString();

    ASSERT_TRUE(recordset.OpenSql(u"select * from mmsj"_s));
    ASSERT_EQ(recordset.RecordCount(), 1);
    EXPECT_EQ(recordset.GetText(u"mm"_s), PasswordDigest(u"907918"_s));
    // The nulls are tested in SQL because reading a field as text gives an empty string for null
    // and could not tell the two apart.
    ASSERT_TRUE(recordset.OpenSql(
        u"select count(*) from mmsj where yh is null and time is null and lx is null "
        "and wt is null and da is null"_s));
    EXPECT_EQ(recordset.GetInteger(0), 1);
}

TEST_F(ContactStore, MissingFileIsCreatedAndUpgradedOnce)
{
    OpenUpgraded();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ContactColumns(), 49);
    // The two added columns come last, at indexes 47 and 48, so the positions of the first 47 do
    // not move.
    EXPECT_EQ(recordset.FieldName(47), u"srdate"_s);
    EXPECT_EQ(recordset.FieldName(48), u"nldate"_s);
    EXPECT_EQ(recordset.CountRows(u"txlsj"_s), 0);

    // A second start finds the file up to date and runs no alter (which would fail now).
    recordset.Close();
    connection.Close();
    AdoConnection again;
    AdoRecordset againRecordset;
    EXPECT_EQ(UpgradeSchema(again, againRecordset, path, key, messages), UpgradeOutcome::UpToDate);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(again.IsOpen());
    ASSERT_TRUE(againRecordset.OpenSql(u"select * from txlsj limit 1"_s));
    EXPECT_EQ(againRecordset.FieldCount(), 49);
}

// Two starts follow the loss of both tables. The first must bring them back although the outcome
// is still UpToDate; the second must leave them and their rows alone.
TEST_F(ContactStore, EveryFileGainsTheSyncTablesAndKeepsItsContactColumns)
{
    OpenUpgraded();
    // A file of the previous version: up to date, but without the sync's tables.
    ASSERT_TRUE(connection.Execute(u"drop table tbsj; drop table tbzt"_s));
    ASSERT_TRUE(Insert(u"xm"_s, u"张三"_s));
    recordset.Close();
    connection.Close();

    for (int start = 0; start < 2; ++start) {
        AdoConnection again;
        AdoRecordset againRecordset;
        EXPECT_EQ(UpgradeSchema(again, againRecordset, path, key, messages),
                  UpgradeOutcome::UpToDate);
        EXPECT_TRUE(messages.shown.isEmpty());
        ASSERT_TRUE(againRecordset.OpenSql(u"select * from txlsj"_s));
        EXPECT_EQ(againRecordset.FieldCount(), 49);
        EXPECT_EQ(againRecordset.RecordCount(), 1);
        ASSERT_TRUE(againRecordset.OpenSql(u"select * from tbsj"_s));
        EXPECT_EQ(againRecordset.FieldCount(), 6);
        // Succeeds at the first start and fails at the second, because the 'token' row is already
        // there and mc takes no duplicate. A table created afresh at each start would accept it
        // twice.
        EXPECT_TRUE(again.Execute(u"insert into tbzt (mc, z) values ('token', 'x')"_s) ==
                    (start == 0));
    }
}

TEST_F(ContactStore, DatesThatAreNoDatesBecomeNullOnce)
{
    OpenUpgraded();
    // What an earlier version wrote for a card without BDAY, beside real dates and values
    // the program's reader takes.
    const struct {
        // The name doubles as the key by which each row is found again, so it must be unique in
        // this table.
        QString name;
        QVariant srdate;
        bool mended;
    } rows[] = {
        {u"坏"_s, u"0-00-00 -1:-1:-1"_s, true},
        {u"乱"_s, u"生日"_s, true},
        {u"空"_s, u""_s, true},
        {u"好"_s, u"1985-04-12 00:00:00"_s, false},
        {u"斜"_s, u"1985/4/12"_s, false},
        {u"数"_s, 31149, false},
        {u"无"_s, QVariant(), false},
    };
    for (const auto& row : rows)
        ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, srdate, time) values (?, ?, ?)"_s,
                                       {row.name, row.srdate, u"0-00-00 -1:-1:-1"_s}));
    // user_version is a number SQLite stores in the file for the application's use, with 0 as its
    // default; here it is put back to 0 after the upgrade has run.
    ASSERT_TRUE(connection.Execute(u"pragma user_version = 0"_s));
    recordset.Close();
    connection.Close();

    for (int start = 0; start < 2; ++start) {
        AdoConnection again;
        AdoRecordset rs;
        ASSERT_EQ(UpgradeSchema(again, rs, path, key, messages), UpgradeOutcome::UpToDate);
        for (const auto& row : rows) {
            ASSERT_TRUE(rs.OpenSql(u"select srdate, time from txlsj where xm = ?"_s, {row.name}));
            // Values that are kept must come back exactly as stored, not rewritten in another
            // form: 1985/4/12 keeps its slashes and the number 31149 reads as that number.
            EXPECT_EQ(rs.GetText(0), row.mended ? QString() : row.srdate.toString())
                << row.name.toStdString();
            EXPECT_EQ(rs.GetText(1), QString()) << row.name.toStdString();
        }
        // Four nulls: the three mended rows and the one that was null from the start. The count is
        // the same after the second start. Asking in SQL shows that the mended values are null and
        // not empty text.
        ASSERT_TRUE(rs.OpenSql(u"select count(*) from txlsj where srdate is null"_s));
        EXPECT_EQ(rs.GetInteger(0), 4);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ContactStore, AnEarlierLinkTableGainsTheKeptCardAndKeepsItsLinks)
{
    OpenUpgraded();
    // Builds tbsj with five columns and no mp, holding one link whose values can be recognised
    // after the upgrade.
    ASSERT_TRUE(connection.Execute(
        u"drop table tbsj; create table tbsj (编号 INTEGER PRIMARY KEY, href TEXT NOT NULL "
        "UNIQUE, etag TEXT NOT NULL DEFAULT '', uid TEXT NOT NULL, zt TEXT NOT NULL DEFAULT ''); "
        "insert into tbsj values (1, '/b/1.vcf', 'e1', 'u1', 'z1')"_s));
    recordset.Close();
    connection.Close();
    AdoConnection again;
    AdoRecordset rs;
    ASSERT_EQ(UpgradeSchema(again, rs, path, key, messages), UpgradeOutcome::UpToDate);
    // The last field is an SQL truth value, so 1 at index 4 means that mp exists and is null for
    // the old row. Without the column the query itself would fail.
    ASSERT_TRUE(rs.OpenSql(u"select href, etag, uid, zt, mp is null from tbsj"_s));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetText(0), u"/b/1.vcf"_s);
    EXPECT_EQ(rs.GetText(3), u"z1"_s);
    EXPECT_EQ(rs.GetInteger(4), 1);
    // Binds bytes instead of text, so the added column must accept them.
    EXPECT_TRUE(again.Execute(u"update tbsj set mp = ?"_s, {QByteArray("BEGIN:VCARD\r\n")}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ContactStore, FailuresShowTheirMessage)
{
    // No data folder: nothing is created, the open fails.
    const QString nowhere = dir.filePath(u"data/txl.dat"_s);
    EXPECT_EQ(UpgradeSchema(connection, recordset, nowhere, key, messages),
              UpgradeOutcome::OpenFailed);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"data"_s)));

    // A wrong key.
    ASSERT_TRUE(WriteBlankDatabase(path, key));
    EXPECT_EQ(UpgradeSchema(connection, recordset, path, u"other"_s, messages),
              UpgradeOutcome::OpenFailed);
    EXPECT_FALSE(connection.IsOpen());

    // A file without a contact table cannot gain the new columns.
    {
        // The writer lives in its own block so that it is gone before UpgradeSchema opens the same
        // file.
        AdoConnection writer;
        ASSERT_TRUE(writer.OpenAccess(path, key));
        ASSERT_TRUE(writer.Execute(u"drop table txlsj"_s));
    }
    EXPECT_EQ(UpgradeSchema(connection, recordset, path, key, messages),
              UpgradeOutcome::AlterFailed);
    // One message per failure, in the order of the calls above. Both failed opens show the same
    // text; the failed alter has its own.
    EXPECT_EQ(messages.shown,
              (QStringList{u"连接数据库失败！"_s, u"连接数据库失败！"_s, u"创建新字段失败！"_s}));
}

TEST_F(ContactStore, ZeroLengthFileIsTreatedAsMissing)
{
    {
        // Opening for writing creates the file with no bytes, and the end of the block closes it
        // before the upgrade looks at it.
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    OpenUpgraded();
    EXPECT_EQ(ContactColumns(), 49);
    // The password row comes from the blank template, so finding it proves that the empty file was
    // filled from there and not just given tables.
    ASSERT_TRUE(recordset.OpenSql(u"select mm from mmsj"_s));
    EXPECT_EQ(recordset.GetText(0), PasswordDigest(u"907918"_s));
}

TEST_F(ContactStore, DamagedFileIsReportedAtOpen)
{
    OpenUpgraded();
    // One transaction around the 3000 inserts saves a commit per row; the rows serve to make the
    // file big enough to damage in the middle.
    ASSERT_TRUE(connection.BeginTrans() > 0);
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(Insert(u"xm"_s, u"联系人%1"_s.arg(i)));
    ASSERT_TRUE(connection.CommitTrans());
    recordset.Close();
    connection.Close();

    // A few pages in the middle of the file overwritten, as a failing disk or a crashed
    // copy tool leaves them; the first page and the key check stay intact.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // More than 65536 bytes means the middle lies at least 32768 bytes in, well past the first
        // page, and the 12288 bytes written there end before the end of the file, so its size
        // stays the same.
        ASSERT_GT(file.size(), 16 * 4096);
        ASSERT_TRUE(file.seek(file.size() / 2));
        ASSERT_EQ(file.write(QByteArray(3 * 4096, '\x33')), 3 * 4096);
    }
    AdoConnection again;
    AdoRecordset againRecordset;
    EXPECT_EQ(UpgradeSchema(again, againRecordset, path, key, messages), UpgradeOutcome::Damaged);
    EXPECT_EQ(messages.shown, QStringList{DamagedDatabaseMessage()});
    EXPECT_TRUE(again.IsOpen()); // a restore replaces the file through this connection
    again.Close();

    // Checked later (the start does so once its splash shows): the open succeeds, the check
    // on a connection of its own then reports the damage.
    messages.shown.clear();
    // With the check put off, the same damaged file opens as UpToDate and shows nothing, so the
    // caller has to run CheckForDamage itself to learn of the damage.
    EXPECT_EQ(UpgradeSchema(again, againRecordset, path, key, messages, /*checkLater=*/true),
              UpgradeOutcome::UpToDate);
    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_FALSE(CheckForDamage(path, key, messages));
    EXPECT_EQ(messages.shown, QStringList{DamagedDatabaseMessage()});
}

TEST_F(ContactStore, ACheckLaterStillChecksAFileThatNeedsTheUpgrade)
{
    ASSERT_TRUE(WriteBlankDatabase(path, key));
    EXPECT_EQ(UpgradeSchema(connection, recordset, path, key, messages, /*checkLater=*/true),
              UpgradeOutcome::Upgraded);
    // Closed first, so that the check opens the upgraded file with no other connection of this
    // test on it.
    connection.Close();
    EXPECT_TRUE(CheckForDamage(path, key, messages));
    EXPECT_EQ(messages.shown, QStringList());
}

TEST_F(ContactStore, TextLongerThanItsWidthIsRejected)
{
    OpenUpgraded();
    const struct {
        QString column;
        QString value;
        // Whether the insert must succeed. The pairs sit on both sides of a limit: 20 characters
        // fit xm and 21 do not, 100 fit zz and 101 do not.
        bool accepted;
    } cases[] = {
        {u"xm"_s, QString(20, u'张'), true}, // widths count characters, not bytes
        {u"xm"_s, QString(21, u'a'), false},
        {u"nl"_s, u"123"_s, true},
        {u"nl"_s, u"1234"_s, false},
        {u"xb"_s, u"男人啊"_s, false},
        {u"zz"_s, QString(100, u'路'), true},
        {u"zz"_s, QString(101, u'路'), false},
        {u"tplj"_s, QString(256, u'x'), false},
        {u"bz"_s, QString(5000, u'x'), true}, // the note has no width
        {u"nldate"_s, QString(15, u'1'), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Insert(c.column, c.value), c.accepted) << c.column.toStdString();
    // Five cases above are accepted, so five rows show that a rejected insert stores nothing, not
    // even a shortened value.
    EXPECT_EQ(recordset.CountRows(u"txlsj"_s), 5);
}

TEST_F(ContactStore, NamesSortByPinyinAndCompareExactly)
{
    OpenUpgraded();
    // Inserted out of order, so that the sorted result cannot come from insertion order. By pinyin
    // the surnames run a, bai, chen, li, wang, zhang.
    const QStringList names{u"张三"_s, u"王五"_s, u"阿强"_s, u"李四"_s, u"陈七"_s, u"白八"_s};
    for (const QString& name : names)
        ASSERT_TRUE(Insert(u"xm"_s, name));
    ASSERT_TRUE(Insert(u"xm"_s, u"abc"_s));

    ASSERT_TRUE(recordset.OpenSql(u"select xm from txlsj where xm <> 'abc' order by xm"_s));
    QStringList sorted;
    for (int i = 0; i < recordset.RecordCount(); ++i, recordset.MoveNext())
        sorted.append(recordset.GetText(u"xm"_s));
    EXPECT_EQ(sorted,
              (QStringList{u"阿强"_s, u"白八"_s, u"陈七"_s, u"李四"_s, u"王五"_s, u"张三"_s}));

    // Equality is exact although sorting follows pinyin: a part of a name, another letter case and
    // full-width letters all find nothing.
    const struct {
        QString typed;
        int found;
    } lookups[] = {{u"张三"_s, 1}, {u"张"_s, 0}, {u"abc"_s, 1}, {u"ABC"_s, 0}, {u"ａｂｃ"_s, 0}};
    for (const auto& l : lookups) {
        ASSERT_TRUE(recordset.OpenSql(u"select * from txlsj where xm = ?"_s, {l.typed}));
        EXPECT_EQ(recordset.RecordCount(), l.found) << l.typed.toStdString();
    }
}

TEST_F(ContactStore, FillListsFromAnEmptyTableGiveTheDefaults)
{
    OpenUpgraded();
    // The flag of FillGroupList decides whether 全部 is put in front. When it is, it also becomes
    // the selected text; otherwise the default group does.
    FakeChoiceList withAll, groups, idTypes, companyTypes;
    FillGroupList(recordset, withAll, true);
    FillGroupList(recordset, groups, false);
    FillIdTypeList(recordset, idTypes);
    FillCompanyTypeList(recordset, companyTypes);
    EXPECT_EQ(withAll.items, (QStringList{u"全部"_s, u"朋友"_s}));
    EXPECT_EQ(withAll.text, u"全部"_s);
    EXPECT_EQ(groups.items, QStringList{u"朋友"_s});
    EXPECT_EQ(groups.text, u"朋友"_s);
    EXPECT_EQ(idTypes.items, QStringList{u"身份证"_s});
    EXPECT_EQ(idTypes.text, u"身份证"_s);
    EXPECT_TRUE(companyTypes.items.isEmpty());
    // Company types have no default, so the fill must still replace the fake's starting text with
    // an empty one.
    EXPECT_EQ(companyTypes.text, QString());
}

TEST_F(ContactStore, FillListsGiveEachStoredValueOnce)
{
    OpenUpgraded();
    for (const QString& group : {u"同事"_s, u"同学"_s, u"同事"_s})
        ASSERT_TRUE(Insert(u"fl"_s, group));
    // Only the 同学 row gets a company type; both 同事 rows stay null and must share a single empty
    // item.
    ASSERT_TRUE(
        connection.Execute(u"update txlsj set gslx = ? where fl = ?"_s, {u"国企"_s, u"同学"_s}));

    FakeChoiceList groups, companyTypes;
    FillGroupList(recordset, groups, true);
    FillCompanyTypeList(recordset, companyTypes);
    ASSERT_EQ(groups.items.size(), 3);
    EXPECT_EQ(groups.items.first(), u"全部"_s);
    // Checks membership only; the order of the items has a test of its own.
    EXPECT_TRUE(groups.items.contains(u"同事"_s) && groups.items.contains(u"同学"_s));
    EXPECT_EQ(groups.text, u"全部"_s);
    // The rows without a company type (NULL) give an empty item.
    EXPECT_EQ(companyTypes.items.size(), 2);
    EXPECT_TRUE(companyTypes.items.contains(u"国企"_s) && companyTypes.items.contains(QString()));
    EXPECT_EQ(companyTypes.text, companyTypes.items.first());

    // A failing query leaves the default.
    recordset.Close();
    connection.Close();
    FakeChoiceList idTypes;
    FillIdTypeList(recordset, idTypes);
    EXPECT_EQ(idTypes.items, QStringList{u"身份证"_s});
}

// The lists come as Jet's DISTINCT gives them: in the Chinese (pinyin) order, Latin names
// first, and one item for values that differ only in case (the first one stored).
TEST_F(ContactStore, FillListsComeInPinyinOrderWithOneItemPerCaseVariant)
{
    OpenUpgraded();
    // ACME is stored before acme and Acme, so its spelling is the one the list must show; the same
    // holds for O'Brien's.
    for (const QString& group : {u"同学"_s, u"客户"_s, u"ACME"_s, u"同事"_s, u"O'Brien's"_s,
                                 u"acme"_s, u"阿姨"_s, u"朋友"_s, u"Acme"_s, u"o'brien's"_s})
        ASSERT_TRUE(Insert(u"fl"_s, group));
    // These rows reuse the group 同学, so they add no group item, and the update below gives them a
    // company type as well.
    for (const QString& type : {u"护照"_s, u"身份证"_s, u"军官证"_s, u"PASSPORT"_s, u"passport"_s})
        ASSERT_TRUE(
            connection.Execute(u"insert into txlsj (fl, zjlx) values ('同学', ?)"_s, {type}));
    ASSERT_TRUE(connection.Execute(u"update txlsj set gslx = ? where fl in ('同学', '客户')"_s,
                                   {u"私企"_s}));
    ASSERT_TRUE(connection.Execute(u"update txlsj set gslx = ? where fl in ('同事', '阿姨')"_s,
                                   {u"国企"_s}));

    // 同事 and 同学 begin with the same syllable, so their order depends on the second one, shi before
    // xue. The ten group rows have no zjlx, and the Latin-named groups and 朋友 have no gslx, which
    // is where the empty items come from.
    FakeChoiceList groups, idTypes, companyTypes;
    FillGroupList(recordset, groups, true);
    FillIdTypeList(recordset, idTypes);
    FillCompanyTypeList(recordset, companyTypes);
    EXPECT_EQ(groups.items, (QStringList{u"全部"_s, u"ACME"_s, u"O'Brien's"_s, u"阿姨"_s, u"客户"_s,
                                         u"朋友"_s, u"同事"_s, u"同学"_s}));
    // The rows without a value give one empty item, first.
    EXPECT_EQ(idTypes.items,
              (QStringList{QString(), u"PASSPORT"_s, u"护照"_s, u"军官证"_s, u"身份证"_s}));
    EXPECT_EQ(companyTypes.items, (QStringList{QString(), u"国企"_s, u"私企"_s}));
}

TEST_F(ContactStore, ContactRecordReadsNullsAsEmpty)
{
    OpenUpgraded();
    // Fills five columns and leaves the others, such as dh and time, null for the checks below.
    ASSERT_TRUE(connection.Execute(
        u"insert into txlsj (xm, kjj, gswz, bz, srdate) values (?, ?, ?, ?, ?)"_s,
        {u"张三"_s, u"zs"_s, u"example.cn"_s, u"第一行\n第二行"_s,
         QDateTime(QDate(1990, 5, 6), QTime(0, 0))}));
    ASSERT_TRUE(recordset.OpenSql(u"select * from txlsj"_s));
    const ContactRecord r = ReadContactRecord(recordset);
    EXPECT_GT(r.编号, 0);
    EXPECT_EQ(r.xm, u"张三"_s);
    EXPECT_EQ(r.kjj, u"zs"_s);
    EXPECT_EQ(r.gswz, u"example.cn"_s);
    EXPECT_EQ(r.bz, u"第一行\n第二行"_s);
    EXPECT_EQ(r.dh, QString());
    // The date is bound as local time and read back with the same clock fields in UTC, so the
    // result does not depend on the time zone of the machine.
    EXPECT_EQ(r.srdate, QDateTime(QDate(1990, 5, 6), QTime(0, 0), Qt::UTC)); // a wall clock
    EXPECT_LT(r.time.date().year(), 1900);                                   // no date
}

} // namespace
