/*
 * Checks the recordset class against a real database file: reading and converting fields, moving,
 * searching, filtering, editing, saving, and behaviour after the connection is reopened. Each test
 * starts from the same two small tables, which the fixture fills, and works through a recordset
 * and connection that the fixture's base supplies. Expected values depend on those rows and their
 * order, so a changed row shifts counts and names in many tests. Most checks also depend on the
 * current row left by the calls before them, so statements within a test cannot be reordered
 * freely.
 */
#include "data/AdoRecordset.h"
#include "OpenedDatabase.h"
#include "data/AdoConnection.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Neither rs, connection, path nor dir is declared in this file; the tests get them from the base
// class.
class RecordsetTest : public testdb::OpenedDatabase<> {
protected:
    void SetUp() override
    {
        // The four rows of txlsj each carry a different oddity: 张三 is fully filled, 李四 has a
        // negative v and a NULL date, 王五 has NULLs and an unreadable date, and Abel has text in v
        // and a date in the year 100. The column v has no declared type, so SQLite keeps numbers
        // and text in it as they were written. The table plain holds two equal rows and no
        // declared key.
        Open(u"pw"_s,
             {u"create table txlsj (编号 integer primary key autoincrement, xm varchar(20), "
              u"fl varchar(20), nl integer, v, srdate datetime)"_s,
              u"insert into txlsj (xm, fl, nl, v, srdate) values "
              u"('张三', '同学', 30, 2.7, '2001-02-03 04:05:06'), "
              u"('李四', '同事', 25, -2.7, null), "
              u"('王五', '同学', null, null, 'garbage'), "
              u"('Abel', '朋友', 40, 'x1', '100-01-01 00:00:00')"_s,
              u"create table plain (a text, b integer)"_s,
              u"insert into plain values ('one', 1), ('two', 2), ('two', 2)"_s});
    }
};

// Dates read back are wall-clock values, given as UTC date-times with the stored fields.
const QDateTime kNoDate(QDate(100, 1, 1), QTime(0, 0, 0), Qt::UTC);

TEST_F(RecordsetTest, ReadersConvertAndDefaultAsTheTableSays)
{
    // The expected rows below are matched by position, so the query has to sort by the key.
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    struct Row {
        QString v;
        int vInteger;
        double vNumber;
        bool vBool;
        QString nl;
        int nlInteger;
        QDateTime date;
    };
    // Integers are cut toward zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would give
    // -3. A bool is true for any non-zero number here, negative ones included.
    const Row rows[] = {
        {u"2.7"_s, 2, 2.7, true, u"30"_s, 30,
         QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {u"-2.7"_s, -2, -2.7, true, u"25"_s, 25, kNoDate}, // NULL date
        {QString(), 0, 0, false, QString(), 0, kNoDate},   // NULLs, unreadable date
        {u"x1"_s, 0, 0, false, u"40"_s, 40, kNoDate},      // text that is no number
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v.toStdString());
        ASSERT_FALSE(rs.IsEof());
        EXPECT_EQ(rs.GetText("v"), row.v);
        EXPECT_EQ(rs.GetInteger("v"), row.vInteger);
        EXPECT_DOUBLE_EQ(rs.GetNumber("v"), row.vNumber);
        EXPECT_EQ(rs.GetBool("v"), row.vBool);
        EXPECT_EQ(rs.GetText("nl"), row.nl);
        EXPECT_EQ(rs.GetInteger("nl"), row.nlInteger);
        EXPECT_EQ(rs.GetDate("srdate"), row.date);
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEof());
    // Past the end and for unknown fields every reader gives its default.
    EXPECT_EQ(rs.GetText("xm"), QString());
    // Back on a real row, so that the defaults below come from the unknown field and not from
    // standing past the end.
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.GetText("nosuch"), QString());
    EXPECT_EQ(rs.GetInteger(99), 0);
    EXPECT_EQ(rs.GetDate("nosuch"), kNoDate);
    // Field indexes count from zero: 0 is 编号 and 1 is xm.
    EXPECT_EQ(rs.GetText(1), u"张三"_s);
    EXPECT_EQ(rs.GetText("XM"), u"张三"_s); // field names ignore case
}

// The stored form is read apart from the other spellings; both give the same fields.
TEST_F(RecordsetTest, DateTextsReadInTheStoredFormAndTheOthers)
{
    const struct {
        const char* text;
        QDateTime date;
    } cases[] = {
        {"2001-02-03 04:05:06", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {"2000-02-29", QDateTime(QDate(2000, 2, 29), QTime(0, 0), Qt::UTC)},
        {"2001-2-3 4:05:06", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {" 2001/02/03T04:05:06 ", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {"0100-01-01 00:00:00", kNoDate},
        {"2001-02-29 00:00:00", kNoDate}, // no such day
        {"2001-02-03 24:00:00", kNoDate}, // no such time
        {"2001-02-03 04:05:0x", kNoDate},
        {"2001-02-03+04:05:06", kNoDate},
        {"20010203", kNoDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text becomes an SQL literal, so no table is needed. A case that contains a single
        // quote would have to double it first.
        ASSERT_TRUE(rs.OpenSql(u"select '"_s + QString::fromLatin1(c.text) + u"' as d"_s));
        EXPECT_EQ(rs.GetDate("d"), c.date);
        rs.Close();
    }
}

TEST_F(RecordsetTest, RecordCountIsExactAndTheWalkMatchesIt)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj"_s));
    // The count is asked for before any walk, so it cannot depend on how many rows were visited.
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.FieldCount(), 6);
    int walked = 0;
    for (rs.MoveFirst(); !rs.IsEof(); rs.MoveNext())
        ++walked;
    EXPECT_EQ(walked, 4);
    EXPECT_FALSE(rs.MoveNext()); // already past the end
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj where fl = ?"_s, {u"同学"_s}));
    EXPECT_EQ(rs.RecordCount(), 2);
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj where xm = ?"_s, {u"nobody"_s}));
    EXPECT_EQ(rs.RecordCount(), 0);
    // An empty result is at both ends at once, and there is no first row to move to.
    EXPECT_TRUE(rs.IsBof());
    EXPECT_TRUE(rs.IsEof());
    EXPECT_FALSE(rs.MoveFirst());
}

TEST_F(RecordsetTest, PositionsAndMovesStopAtBothEnds)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    // From row 4 two back is row 2, 李四.
    EXPECT_TRUE(rs.Move(-2));
    EXPECT_EQ(rs.GetText("xm"), u"李四"_s);
    // Row 2 minus 5 lies before the first row: the move stops in front of it and still reports
    // success. Only a further step in the same direction fails, and one step forward lands on row
    // 1.
    EXPECT_TRUE(rs.Move(-5));
    EXPECT_TRUE(rs.IsBof());
    EXPECT_FALSE(rs.MovePrevious());
    EXPECT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_TRUE(rs.Move(10));
    EXPECT_TRUE(rs.IsEof());
    // Past the end the position is the marker -3, not a row number such as 5 or 11.
    EXPECT_EQ(rs.AbsolutePosition(), -3);
}

TEST_F(RecordsetTest, OpenSqlReplacesTheResultWhileTheOtherOpensDoNot)
{
    ASSERT_TRUE(rs.OpenSql(u"select xm from txlsj"_s));
    ASSERT_TRUE(rs.OpenSql(u"select a, b from plain"_s));
    EXPECT_TRUE(rs.LastErrorText().isEmpty());
    // The first column is now a, not xm, so the second query took over without a Close in between.
    EXPECT_EQ(rs.FieldName(0), u"a"_s);
    // The other opens do not close first: the old result stays and they still give 1.
    EXPECT_TRUE(rs.OpenSource(u"txlsj"_s, false));
    EXPECT_EQ(rs.FieldName(0), u"a"_s);
    ASSERT_TRUE(rs.Close());
    // With nothing open any more, closing reports false.
    EXPECT_FALSE(rs.Close());
    EXPECT_TRUE(rs.OpenOrdered(u"txlsj"_s, u"nl desc"_s));
    // Sorted by nl downward, Abel with 40 comes first.
    EXPECT_EQ(rs.GetText("xm"), u"Abel"_s);
    rs.Close();
    EXPECT_TRUE(rs.OpenWhere(u"txlsj"_s, u"nl < 30"_s));
    // Only 李四 with 25 qualifies; the NULL of 王五 does not compare as less than 30.
    EXPECT_EQ(rs.RecordCount(), 1);
    // A rejected query leaves the recordset closed.
    EXPECT_FALSE(rs.OpenSql(u"select * from nosuchtable"_s));
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_FALSE(rs.OpenSql(u"delete from txlsj"_s)); // no rows to show: not run either
    // Had the delete run, this would be 0.
    EXPECT_EQ(rs.CountRows(u"txlsj"_s), 4);
}

TEST_F(RecordsetTest, CountRowsGivesMinusOneForAMissingTable)
{
    // The -1 keeps a failed count apart from the 0 of an empty table.
    EXPECT_EQ(rs.CountRows(u"nosuchtable"_s), -1);
    EXPECT_EQ(rs.CountRows(u"plain"_s), 3);
    EXPECT_TRUE(rs.IsOpen()); // stays open on the count
}

TEST_F(RecordsetTest, FieldMetadataDescribesTheColumns)
{
    ASSERT_TRUE(rs.OpenSql(u"select 编号, xm, nl, srdate, count(*) over_all from txlsj"_s));
    EXPECT_TRUE(rs.FieldMissing("tel"));
    // The query has five columns, 0 to 4, so 5 is the first index out of range.
    EXPECT_TRUE(rs.FieldMissing(5));
    EXPECT_FALSE(rs.FieldMissing("xm"));
    EXPECT_EQ(rs.FieldType("xm"), 202);
    EXPECT_EQ(rs.FieldDefinedSize("xm"), 20);
    EXPECT_EQ(rs.FieldType("nl"), 3);
    EXPECT_EQ(rs.FieldType("srdate"), 7);
    // A computed column has no declared type to go by.
    EXPECT_EQ(rs.FieldType("over_all"), 3); // from its value
    // Only this one bit is tested; the other attribute bits may be set or not.
    EXPECT_NE(rs.FieldAttributes("编号") & 0x8000, 0);
    EXPECT_EQ(rs.FieldName(4), u"over_all"_s);
    EXPECT_EQ(rs.FieldName(9), QString());
}

// The typed writers the program itself does not call, each read back by its reader, with the
// size the value takes.
TEST_F(RecordsetTest, EveryTypedWriterIsReadBackByItsReader)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    ASSERT_TRUE(rs.SetDouble("v", -0.125));
    // A written value can be read before Update. The fraction -0.125 has an exact binary form, so
    // plain equality is fine.
    EXPECT_EQ(rs.GetDouble("v"), -0.125);
    EXPECT_EQ(rs.GetNumber("v"), -0.125);
    EXPECT_EQ(rs.FieldActualSize("v"), 8);
    ASSERT_TRUE(rs.SetFloat("v", 0.1f));
    // Widening a float to double and narrowing it again loses nothing, so 0.1f comes back equal.
    EXPECT_EQ(rs.GetFloat("v"), 0.1f);
    ASSERT_TRUE(rs.SetDouble("v", 1e300)); // beyond float: its default
    EXPECT_EQ(rs.GetFloat("v"), 0.0f);
    ASSERT_TRUE(rs.SetBool("v", true));
    EXPECT_TRUE(rs.GetBool("v"));
    EXPECT_EQ(rs.GetInteger("v"), 1);
    EXPECT_EQ(rs.FieldActualSize("v"), 4);
    ASSERT_TRUE(rs.SetBool("v", false));
    EXPECT_FALSE(rs.GetBool("v"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    const QByteArray bytes("\x00\xff\x01z", 4);
    ASSERT_TRUE(rs.SetBytes("v", bytes));
    EXPECT_EQ(rs.GetBytes("v"), bytes);
    EXPECT_EQ(rs.FieldActualSize("v"), 4);
    // All the writes above went to the same field of the same row, so the bytes, written last, are
    // what reaches the table.
    ASSERT_TRUE(rs.Update()) << rs.LastErrorText().toStdString();

    // Opening again reads from the table instead of the pending edit.
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    EXPECT_EQ(rs.GetBytes("v"), bytes);     // stored so
    EXPECT_EQ(rs.FieldActualSize("xm"), 4); // two wide characters
    EXPECT_EQ(rs.FieldDefinedSizeAt("xm"), 20);
    EXPECT_EQ(rs.FieldDefinedSizeAt("xm"), rs.FieldDefinedSize("xm"));
    EXPECT_FALSE(rs.SetDouble("nosuch", 1));
    EXPECT_EQ(rs.GetDouble("nosuch"), 0);
    EXPECT_EQ(rs.FieldActualSize("nosuch"), 0);
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.MoveNext());
    // Two moves from row 1 lead to 王五, whose nl is NULL and takes no bytes.
    EXPECT_EQ(rs.FieldActualSize("nl"), 0); // NULL
}

TEST_F(RecordsetTest, FindSearchesBothWaysAndRejectsOtherDirections)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    EXPECT_FALSE(rs.FindNext()); // no criteria yet
    // A direction of 0 is refused, and the current row stays where it was.
    EXPECT_FALSE(rs.Find(u"xm = '李四'"_s, 0));
    EXPECT_FALSE(rs.IsEof());

    EXPECT_TRUE(rs.Find(u"fl = '同学'"_s, 1));
    EXPECT_EQ(rs.GetText("xm"), u"张三"_s); // the current row counts
    // FindNext keeps the criteria and direction of the last Find but starts beyond the current
    // row, otherwise it would find 张三 again.
    EXPECT_TRUE(rs.FindNext());
    EXPECT_EQ(rs.GetText("xm"), u"王五"_s);
    EXPECT_FALSE(rs.FindNext());
    EXPECT_TRUE(rs.IsEof());

    // The failed search left the position past the end, so going backwards starts with the last
    // row, Abel with 40. The next step skips 王五 (NULL) and 李四 (25) and stops at 张三 (30).
    EXPECT_TRUE(rs.Find(u"nl >= 30"_s, -1));
    EXPECT_EQ(rs.GetText("xm"), u"Abel"_s);
    EXPECT_TRUE(rs.FindNext());
    EXPECT_EQ(rs.GetText("xm"), u"张三"_s);
    EXPECT_FALSE(rs.FindNext());
    EXPECT_TRUE(rs.IsBof());

    // The criteria differ from SQL in places: * works as a wildcard, and = null matches a NULL,
    // which finds 王五. LIKE ignores case, so 'ab*' finds Abel. An ordered comparison leaves NULL
    // out, so nl < 30 finds only 李四.
    const struct {
        QString criteria;
        int matches;
    } cases[] = {
        {u"xm like 'ab*'"_s, 1},
        {u"xm like '%'"_s, 4},
        {u"xm <> '张三'"_s, 3},
        {u"nl < 30"_s, 1},
        {u"nl > 25 and fl = '同学'"_s, 1},
        {u"[fl] = '同事'"_s, 1},
        {u"nl = null"_s, 1},
        {u"srdate > #2000-01-01#"_s, 1},
        {u"xm = 'it''s'"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria.toStdString());
        // The previous case ran to the end, and a forward search starts at the current row.
        rs.MoveFirst();
        int found = 0;
        for (bool hit = rs.Find(c.criteria, 1); hit; hit = rs.FindNext())
            ++found;
        EXPECT_EQ(found, c.matches);
    }
    rs.MoveFirst();
    // An unknown field and an unclosed string are both refused.
    EXPECT_FALSE(rs.Find(u"nosuch = 1"_s, 1));
    EXPECT_FALSE(rs.Find(u"xm = '张三"_s, 1));
    EXPECT_EQ(rs.AbsolutePosition(), 1); // a rejected search does not move
}

TEST_F(RecordsetTest, FilterNarrowsTheRowsAndCanBeLifted)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    ASSERT_TRUE(rs.SetFilter(u"fl = '同学' and nl = null"_s));
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.GetText("xm"), u"王五"_s);
    // Malformed criteria are refused and the filter already set stays in force, hence still one
    // row.
    EXPECT_FALSE(rs.SetFilter(u"fl =="_s));
    EXPECT_EQ(rs.RecordCount(), 1);
    ASSERT_TRUE(rs.SetFilter(QString()));
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(RecordsetTest, EditsReachTheTableWithOrWithoutTheRowidInTheResult)
{
    // With the key column in the result.
    ASSERT_TRUE(rs.OpenSql(u"select * from txlsj order by 编号"_s));
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetText("xm", u"新人"_s));
    ASSERT_TRUE(rs.SetInteger("nl", 5));
    ASSERT_TRUE(rs.SetDate("srdate", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))));
    ASSERT_TRUE(rs.Update()) << rs.LastErrorText().toStdString();
    EXPECT_EQ(rs.RecordCount(), 5);
    // The key was not set here; four rows existed, so the database assigned 5.
    EXPECT_EQ(rs.GetInteger("编号"), 5); // read back with its assigned key
    ASSERT_TRUE(rs.MoveFirst());
    ASSERT_TRUE(rs.SetText("fl", u"家人"_s));
    EXPECT_EQ(rs.GetText("fl"), u"家人"_s);
    ASSERT_TRUE(rs.MoveNext()); // moving saves the edit
    ASSERT_TRUE(rs.Delete());
    // The deleted row remains the current one, marked by its status, until the next move.
    EXPECT_EQ(rs.Status(), 4);
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.GetText("xm"), u"王五"_s);
    // Four rows, one added and one deleted.
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_FALSE(rs.SetText("nosuch", u"x"_s));

    // Without any key: the row is found by its values; equal rows are interchangeable.
    ASSERT_TRUE(rs.OpenSql(u"select b, a from plain order by a"_s));
    // Sorted by a, the first row is 'one'.
    ASSERT_TRUE(rs.SetText("a", u"uno"_s));
    ASSERT_TRUE(rs.Update());
    ASSERT_TRUE(rs.MoveLast());
    // Deletes one of the two equal 'two' rows; the count of 2 further down shows that the other
    // one survived.
    ASSERT_TRUE(rs.Delete());

    // Results of expressions cannot be edited.
    ASSERT_TRUE(rs.OpenSql(u"select count(*) n from plain"_s));
    EXPECT_FALSE(rs.SetInteger("n", 1));
    EXPECT_FALSE(rs.AddNew());

    // The earlier edits are now checked in fresh results, that is, in the table itself.
    ASSERT_TRUE(rs.OpenSql(u"select a, b from plain order by a"_s));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.GetText("a"), u"two"_s);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("a"), u"uno"_s);
    ASSERT_TRUE(rs.OpenSql(u"select xm, fl from txlsj order by 编号"_s));
    // No Update was called for this value; the move away from the row stored it.
    EXPECT_EQ(rs.GetText("fl"), u"家人"_s);
    rs.MoveNext();
    EXPECT_EQ(rs.GetText("xm"), u"王五"_s);
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(RecordsetTest, SavesTheVisibleRowsAsXmlAndBinary)
{
    ASSERT_TRUE(rs.OpenSql(u"select xm, nl from txlsj order by 编号"_s));
    // Keeps 张三 (30) and Abel (40); 25 and NULL fall out. The saved output must follow the filter,
    // not the whole result.
    ASSERT_TRUE(rs.SetFilter(u"nl > 26"_s));
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rs.SaveXml(xml));
    QXmlStreamReader reader(xml.data());
    QStringList names;
    while (!reader.atEnd()) {
        // Each row is an element whose attribute c0 holds the first column, here xm.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"row"_s)
            names << reader.attributes().value(u"c0"_s).toString();
    }
    // The reader also counts as being at its end after an error, so leaving the loop alone does
    // not prove that the XML is well formed.
    EXPECT_FALSE(reader.hasError());
    EXPECT_EQ(names, (QStringList{u"张三"_s, u"Abel"_s}));

    QBuffer binary;
    binary.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rs.SaveBinary(binary));
    EXPECT_TRUE(binary.data().startsWith("HZRS"));
    EXPECT_TRUE(binary.data().contains(u"张三"_s.toUtf8()));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(rs.SaveBinary(readOnly));
    // The folder does not exist, so the save has to report failure.
    EXPECT_FALSE(rs.SaveXml(dir.filePath(u"no/such/folder/x.xml"_s)));
    EXPECT_TRUE(rs.SaveXml(dir.filePath(u"rows.xml"_s)));
}

// Restore and compaction close the connection, replace the file and open it again; a
// result read before must not show, edit or delete rows of the file that is there now.
TEST_F(RecordsetTest, AResultFromBeforeAReopenStaysClosed)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from plain order by a"_s));
    ASSERT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(connection.Close());
    const QString restored = dir.filePath(u"restored.dat"_s);
    ASSERT_TRUE(testdb::Create(restored, u"pw"_s,
                               {u"create table plain (a text, b integer)"_s,
                                u"insert into plain values ('kept', 1), ('kept too', 2)"_s}));
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(restored, path));
    ASSERT_TRUE(connection.OpenAccess(path, u"pw"_s));

    // The connection is open again under the same path and password, yet the old result counts as
    // closed, and reads, moves and edits on it give defaults or fail.
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.FieldCount(), 0);
    EXPECT_EQ(rs.GetText("a"), QString());
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_FALSE(rs.SetText("a", u"changed"_s));
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.Delete(3));
    EXPECT_FALSE(rs.Close());

    // The same recordset serves the reopened connection at once.
    ASSERT_TRUE(rs.OpenSql(u"select a from plain order by a"_s));
    EXPECT_TRUE(rs.IsOpen());
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.GetText("a"), u"kept"_s);
    // Requery works again because it repeats the query opened after the reopen.
    EXPECT_TRUE(rs.Requery());
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(RecordsetTest, RequeryShowsChangesMadeSinceTheOpen)
{
    ASSERT_TRUE(rs.OpenSql(u"select * from plain where b = ?"_s, {2}));
    EXPECT_EQ(rs.RecordCount(), 2);
    ASSERT_TRUE(connection.Execute(u"insert into plain values ('three', 2)"_s));
    // The result is fixed at the time of the open; a row inserted through the connection does not
    // appear by itself.
    EXPECT_EQ(rs.RecordCount(), 2);
    // The query runs again with its bound value 2, which now matches three rows.
    ASSERT_TRUE(rs.Requery());
    EXPECT_EQ(rs.RecordCount(), 3);
}

} // namespace
