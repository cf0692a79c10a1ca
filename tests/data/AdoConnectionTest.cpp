/*
 * Runs AdoConnection against a real encrypted SQLite file: opening and closing, single statements
 * and batches, bound values, nested transactions, and the handle it shares with recordsets. The
 * fixture creates a database with one empty table and opens it, so every test starts connected.
 * Failures come back as false with a text in LastErrorText. The tests therefore check the result
 * and then, where data could have been touched, read the table through an AdoRecordset on the same
 * connection to see that nothing half done stayed.
 */
#include "data/AdoConnection.h"
#include "TestDatabase.h"
#include "data/AdoRecordset.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"txl.dat"_s);
        // SQLite does not enforce the 20 in varchar(20), so the CHECK constraint is what limits
        // xm. dh has no such check and takes text of any length.
        ASSERT_TRUE(testdb::Create(
            path, password,
            {u"create table txlsj (编号 integer primary key autoincrement, xm varchar(20) "
             u"check (length(xm) <= 20), dh varchar(30), srdate datetime, nl integer)"_s}));
        ASSERT_TRUE(connection.OpenAccess(path, password))
            << connection.LastErrorText().toStdString();
    }

    // Declared before the connection and so destroyed after it: the connection goes first, then
    // the folder with the database file.
    QTemporaryDir dir;
    QString path;
    const QString password = u"岚舟密码1"_s;
    AdoConnection connection;
};

TEST_F(ConnectionTest, WrongPasswordLeavesItClosedAndTheRightOneOpensAgain)
{
    ASSERT_TRUE(connection.Close());
    // SQLCipher takes any key at first and notices a wrong one only when it reads a page. To
    // return false here, OpenAccess has to read from the file before it reports success.
    EXPECT_FALSE(connection.OpenAccess(path, u"wrong"_s));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_FALSE(connection.LastErrorText().isEmpty());
    EXPECT_FALSE(connection.OpenAccess(path, QString()));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_TRUE(connection.OpenAccess(path, password));
    EXPECT_TRUE(connection.IsOpen());
    // A successful open clears the message that the failed attempts left.
    EXPECT_TRUE(connection.LastErrorText().isEmpty());
}

TEST_F(ConnectionTest, AMissingFileIsNeitherOpenedNorCreated)
{
    AdoConnection other;
    const QString missing = dir.filePath(u"missing.dat"_s);
    // SQLite creates a missing file by default, so a mistyped path would otherwise give a new,
    // empty book.
    EXPECT_FALSE(other.OpenAccess(missing, password));
    EXPECT_FALSE(QFile::exists(missing));
    // SQLite takes an empty name for a temporary database and :memory: for one in memory. Both
    // would open without any file, so they are refused by name.
    EXPECT_FALSE(other.OpenAccess(QString(), QString()));
    EXPECT_FALSE(other.OpenAccess(u":memory:"_s, QString()));
}

TEST_F(ConnectionTest, CloseTwiceGivesOneBothTimes)
{
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.IsOpen());
    // Closing what is already closed counts as success, so a caller need not ask IsOpen first.
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.Execute(u"delete from txlsj"_s));
}

TEST_F(ConnectionTest, ExecuteReportsFailuresButNotEmptyChanges)
{
    // The table is empty and no row is deleted. Success means that the statement ran, not that it
    // changed something.
    EXPECT_TRUE(connection.Execute(u"delete from txlsj"_s));
    EXPECT_TRUE(connection.LastErrorText().isEmpty());
    EXPECT_FALSE(connection.Execute(u"delet from txlsj"_s));
    EXPECT_FALSE(connection.LastErrorText().isEmpty());
    EXPECT_FALSE(connection.Execute(u"insert into nosuchtable values (1)"_s));
    // SQLite prepares blank text without an error and gives no statement, so this case needs a
    // check of its own.
    EXPECT_FALSE(connection.Execute(u"   "_s));
    // A text longer than the column allows is refused by its CHECK constraint.
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm) values (?)"_s, {QString(21, u'张')}));
    // Twenty of these characters take 60 bytes in UTF-8 and still fit, because length() counts
    // characters.
    EXPECT_TRUE(connection.Execute(u"insert into txlsj (xm) values (?)"_s, {QString(20, u'张')}));
}

TEST_F(ConnectionTest, BoundValuesKeepQuotesAndTheirTypes)
{
    // Pasted into the command, this text would end its literal and drop the table; bound, it is
    // only data.
    const QString name = u"O'B'); drop txlsj;--"_s;
    const QDateTime birthday(QDate(1985, 3, 9), QTime(7, 5, 0));
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, dh, srdate, nl) values (?, ?, ?, ?)"_s,
                                   {name, QString(), birthday, 41}));
    // A QVariant without a value is what stores NULL; the null QString in the row before does not.
    ASSERT_TRUE(
        connection.Execute(u"insert into txlsj (xm, dh) values (?, ?)"_s, {u"无号"_s, QVariant()}));
    // Too many values are refused just like too few: the count must match the placeholders.
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm) values (?)"_s, {1, 2}));
    // A placeholder without its value is refused, not stored as NULL.
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm) values (?)"_s));
    EXPECT_FALSE(connection.Execute(u"delete from txlsj where 编号 = 0; "
                                    u"insert into txlsj (xm) values (?)"_s));

    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    ASSERT_TRUE(rs.OpenSql(
        u"select xm, typeof(dh) as dhtype, srdate, typeof(nl) as nltype from txlsj order by 编号"_s));
    // Two rows are left by the two good inserts; the refused calls added none.
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.GetText("xm"), name);
    EXPECT_EQ(rs.GetText("dhtype"), u"text"_s); // an empty text is stored as '', not NULL
    EXPECT_EQ(rs.GetText("srdate"), u"1985-03-09 07:05:00"_s);
    // The time was bound as local time and comes back with the same clock reading marked as UTC.
    // Nothing is shifted by the time zone.
    EXPECT_EQ(rs.GetDate("srdate"), QDateTime(birthday.date(), birthday.time(), Qt::UTC));
    EXPECT_EQ(rs.GetText("nltype"), u"integer"_s);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("dhtype"), u"null"_s);
}

TEST_F(ConnectionTest, SeveralStatementsRunOnlyWithoutParameters)
{
    EXPECT_TRUE(connection.Execute(
        u"insert into txlsj (xm) values ('a'); insert into txlsj (xm) values ('b');"_s));
    EXPECT_FALSE(
        connection.Execute(u"insert into txlsj (xm) values (?); delete from txlsj"_s, {u"c"_s}));
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    // The refused call had one value for its one placeholder, yet no part of it ran: its insert
    // would have made three rows, its delete none.
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 2);
}

// A NUL would end the text for SQLite's length(), so the width checks would only see what
// stands before it; such text is refused wherever it is bound.
TEST_F(ConnectionTest, TextWithANulCharacterIsRefused)
{
    // length() would see one character here and pass the limit of 20, while 10002 would be stored.
    const QString hidden = u"a"_s + QChar(0) + QString(10000, u'x');
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm) values (?)"_s, {hidden}));
    EXPECT_FALSE(connection.LastErrorText().isEmpty());
    // dh has no CHECK constraint, so only the test at binding can refuse this value.
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm, dh) values (?, ?)"_s,
                                    {u"ok"_s, QString(QChar(0))}));

    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    EXPECT_FALSE(rs.OpenSql(u"select * from txlsj where xm = ?"_s, {hidden}));
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj"_s));
    ASSERT_TRUE(rs.AddNew());
    // The refusal does not spoil the new row: the next SetText and Update store it as usual.
    EXPECT_FALSE(rs.SetText("xm", hidden));
    ASSERT_TRUE(rs.SetText("xm", u"王"_s));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 1);
    // Bytes are another matter: a blob may hold any byte.
    EXPECT_TRUE(connection.Execute(u"update txlsj set dh = ?"_s, {QByteArray("a\0b", 3)}));
}

// SQLite stops preparing at a NUL; the rest of the text would never be read.
TEST_F(ConnectionTest, CommandTextWithANulCharacterIsRefused)
{
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('keep')"_s));
    // Cut off at the NUL, the first two would be a valid delete and empty the table.
    const QString texts[] = {
        u"delete from txlsj"_s + QChar(0),
        u"delete from txlsj"_s + QChar(0) + u"; insert into txlsj (xm) values ('x')"_s,
        QString(QChar(0)),
    };
    for (const QString& text : texts)
        EXPECT_FALSE(connection.Execute(text));
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    EXPECT_FALSE(rs.OpenSql(u"select * from txlsj"_s + QChar(0) + u"garbage"_s));
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 1);
}

// Several statements in one call run as a whole or not at all.
TEST_F(ConnectionTest, SeveralStatementsAreAllOrNothing)
{
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    const QString failing[] = {
        u"insert into txlsj (xm) values ('a'); insert into nosuchtable values (1)"_s,
        u"insert into txlsj (xm) values ('a'); insert into txlsj (xm) values (?)"_s,
        u"insert into txlsj (xm) values ('a'); insert into txlsj (xm) values "
        u"('twenty-one characters')"_s,
        u"insert into txlsj (xm) values ('a'); delet from txlsj"_s,
        // Transaction control inside a batch would end the batch's own guard.
        u"insert into txlsj (xm) values ('a'); commit"_s,
        u"begin; insert into txlsj (xm) values ('a')"_s,
        u"insert into txlsj (xm) values ('a'); rollback"_s,
    };
    // Each text but the one starting with begin first inserts 'a' and then fails, so a count of 0
    // shows that the insert was taken back. The long name is 21 characters, one over the limit.
    for (const QString& text : failing) {
        EXPECT_FALSE(connection.Execute(text)) << text.toStdString();
        EXPECT_EQ(rs.CountRows(u"txlsj"_s), 0) << text.toStdString();
    }

    // Inside the caller's transaction a failed batch leaves that transaction and its work.
    ASSERT_EQ(connection.BeginTrans(), 1);
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('mine')"_s));
    EXPECT_FALSE(connection.Execute(failing[0]));
    ASSERT_TRUE(connection.Execute(
        u"insert into txlsj (xm) values ('b'); insert into txlsj (xm) values ('c')"_s));
    ASSERT_TRUE(connection.CommitTrans());
    // The three rows are 'mine', 'b' and 'c'. A plain rollback of the failed batch would have
    // ended the outer transaction and lost 'mine'.
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 3);
    // The caller's own transaction statements still work one at a time.
    EXPECT_TRUE(connection.Execute(u"begin"_s));
    EXPECT_TRUE(connection.Execute(u"delete from txlsj"_s));
    EXPECT_TRUE(connection.Execute(u"rollback"_s));
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 3);
}

TEST_F(ConnectionTest, ExecuteRowsRunsEveryRowOrNone)
{
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    const QString insert = u"insert into txlsj (xm, nl) values (?, ?)"_s;
    ASSERT_TRUE(connection.ExecuteRows(insert, {{u"甲"_s, 1}, {u"乙"_s, QVariant()}}))
        << connection.LastErrorText().toStdString();
    // No rows means nothing to do, which is success.
    EXPECT_TRUE(connection.ExecuteRows(insert, {}));
    ASSERT_TRUE(rs.OpenSql(u"select xm, nl is null from txlsj order by 编号"_s));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.GetText(0), u"甲"_s);
    EXPECT_EQ(rs.GetInteger(1), 0);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText(0), u"乙"_s);
    // "nl is null" gives 1 for the second row, so the 1 bound to nl in the first row was not
    // carried over.
    EXPECT_EQ(rs.GetInteger(1), 1);
    rs.Close();

    // A failing row (too long, too few values, a NUL) takes the rows before it back with it.
    const std::vector<QVariantList> failing[] = {
        {{u"丙"_s, 3}, {u"twenty-one characters"_s, 4}},
        {{u"丙"_s, 3}, {u"丁"_s}},
        {{u"丙"_s, 3}, {QString(u"a"_s + QChar(0) + u"b"_s), 4}},
    };
    // The first row of each list is good by itself; the count stays at 2 only if it is undone with
    // the second.
    for (const std::vector<QVariantList>& rows : failing) {
        EXPECT_FALSE(connection.ExecuteRows(insert, rows));
        EXPECT_FALSE(connection.LastErrorText().isEmpty());
        EXPECT_EQ(rs.CountRows(u"txlsj"_s), 2);
    }
    // One statement only, and no transaction control.
    EXPECT_FALSE(connection.ExecuteRows(insert + u"; delete from txlsj"_s, {{u"丙"_s, 3}}));
    // This is one row without values, which fits a text without placeholders, so it is the
    // statement itself that is refused.
    EXPECT_FALSE(connection.ExecuteRows(u"commit"_s, {{}}));
    EXPECT_FALSE(connection.ExecuteRows(u" "_s, {{}}));
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 2);
}

TEST_F(ConnectionTest, NestedTransactionsRollBackOnlyTheirOwnWork)
{
    EXPECT_EQ(connection.BeginTrans(), 1);
    EXPECT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('outer')"_s));
    // BeginTrans returns the depth it has reached. SQLite refuses a BEGIN inside a transaction, so
    // the inner level needs another means, such as a savepoint.
    EXPECT_EQ(connection.BeginTrans(), 2);
    EXPECT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('inner')"_s));
    // Ends level 2 only. The commit after it closes level 1, and the second commit finds nothing
    // open and fails.
    EXPECT_TRUE(connection.RollbackTrans());
    EXPECT_TRUE(connection.CommitTrans());
    EXPECT_FALSE(connection.CommitTrans());
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    ASSERT_TRUE(rs.OpenSql(u"select xm from txlsj"_s));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetText("xm"), u"outer"_s);
}

TEST_F(ConnectionTest, ReadOnlyModeAppliesToTheNextOpen)
{
    EXPECT_FALSE(connection.SetMode(1)); // not while open
    connection.Close();
    ASSERT_TRUE(connection.SetMode(1));
    // The mode set while closed takes effect here, so the insert below is refused although the
    // password is right.
    ASSERT_TRUE(connection.OpenAccess(path, password));
    EXPECT_FALSE(connection.Execute(u"insert into txlsj (xm) values ('x')"_s));
    EXPECT_EQ(connection.GetMode(), 1);
}

TEST_F(ConnectionTest, OpenTakesAJetStyleConnectionString)
{
    connection.Close();
    // The file opens although the provider named is Jet: the path and the password are what count.
    // Without a Data Source, as below, there is nothing to open.
    EXPECT_TRUE(connection.Open(u"provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + path +
                                u";Persist Security Info=False;Jet OLEDB:Database Password="_s +
                                password + u";"_s));
    connection.Close();
    EXPECT_FALSE(connection.Open(u"Jet OLEDB:Database Password=x"_s));
}

TEST_F(ConnectionTest, OperationsWithoutAnEquivalentFailAndSayWhy)
{
    // SQLite has no server and no server login, so both calls must refuse with a message instead
    // of seeming to succeed.
    const std::vector<std::function<bool()>> calls = {
        [&] { return connection.OpenSqlServer(u"s"_s, u"u"_s, u"p"_s, u"d"_s); },
        [&] { return connection.ChangeServerPassword(u"a"_s, u"b"_s); },
    };
    for (const auto& call : calls) {
        EXPECT_FALSE(call());
        EXPECT_FALSE(connection.LastErrorText().isEmpty());
    }
}

TEST_F(ConnectionTest, SharedHandleFollowsCloseAndReopen)
{
    AdoRecordset rs;
    ASSERT_TRUE(rs.Attach(connection));
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj"_s));
    connection.Close();
    EXPECT_FALSE(rs.IsOpen()); // closing the connection closes its results
    EXPECT_FALSE(rs.OpenSql(u"select * from txlsj"_s));
    ASSERT_TRUE(connection.OpenAccess(path, password));
    // Works without a second Attach: the recordset shares the connection's handle, which now leads
    // to the reopened database.
    EXPECT_TRUE(rs.OpenSql(u"select * from txlsj"_s));

    // The caller owns this object, but it works on the same open database.
    std::unique_ptr<AdoConnection> shared = rs.GetConnection();
    EXPECT_TRUE(shared->IsOpen());
    EXPECT_TRUE(shared->Execute(u"insert into txlsj (xm) values ('s')"_s));
    AdoConnection copy;
    // Taking over the handle is enough to be open; no path or password is needed.
    copy.SetComObject(connection.GetComObject());
    EXPECT_TRUE(copy.IsOpen());
}

// The connection's own properties: timeouts in seconds, each kept apart and never negative,
// and what it runs on.
TEST_F(ConnectionTest, TimeoutsProviderAndVersionDescribeTheConnection)
{
    EXPECT_EQ(connection.GetTimeout(), 15);
    EXPECT_EQ(connection.GetTimeout(true), 30);
    ASSERT_TRUE(connection.SetTimeout(5, true));
    ASSERT_TRUE(connection.SetTimeout(7));
    // The flag picks one of two timeouts. Setting 7 without it must leave the 5 set with it alone,
    // and the refused -1 below changes nothing either.
    EXPECT_EQ(connection.GetTimeout(true), 5);
    EXPECT_EQ(connection.GetTimeout(), 7);
    EXPECT_FALSE(connection.SetTimeout(-1, true));
    EXPECT_EQ(connection.GetTimeout(true), 5);

    EXPECT_EQ(connection.GetProvider(), u"SQLCipher"_s);
    const QString version = connection.GetVersion();
    EXPECT_TRUE(version.contains(u" (SQLite 3."_s)) << version.toStdString();
    // A leading space would mean that the part before " (SQLite 3." came out empty.
    EXPECT_FALSE(version.startsWith(u' ')) << version.toStdString();
}

} // namespace
