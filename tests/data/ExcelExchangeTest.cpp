/*
 * Checks moving rows between a database table and Excel workbooks through the connection's export
 * and import calls. The fixture makes a fresh people table for each test; sheets to import are
 * written with xls::WriteWorkbook, and exported files are read back with the xls readers, so
 * neither direction is used to prove the other. After an import, Rows() turns the table into text
 * to compare, through the recordset rs that the tests share with it. Most tests also probe
 * refusals, where both the files and the table must stay as they were.
 */
#include "OpenedDatabase.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "xls/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace
// beside QString and not move into the anonymous one below. Without it a failed comparison would
// print a name as a list of code units instead of readable text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Expected dates are built in UTC because QDateTime compares instants: in local time the result
// could hang on the zone of the machine and its clock changes.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class ExcelExchangeTest : public testdb::OpenedDatabase<> {
protected:
    // The check lets no name above 20 characters into the table, which the failing import relies
    // on, and collate zh gives the pinyin order that the export test sorts by.
    void SetUp() override
    {
        Open(u"k"_s,
             {u"create table people (编号 integer primary key autoincrement, xm varchar(20) "
              u"check (length(xm) <= 20) collate zh, dh varchar(50), srdate datetime, "
              u"nl integer, xp blob, [time] datetime)"_s});
    }

    QString Workbook(const QString& name) const { return dir.filePath(name); }

    bool WriteSheet(const QString& file, const xls::SheetToWrite& sheet) const
    {
        // The file is closed when out goes out of scope, so the sheet is on disk before an import
        // opens it.
        QFile out(Workbook(file));
        return out.open(QIODevice::WriteOnly) && xls::WriteWorkbook(out, sheet);
    }

    // Gives nullopt both for a file that cannot be opened and for one that does not read as a
    // workbook, so callers assert on the result before using it.
    std::optional<xls::Workbook> ReadBack(const QString& file) const
    {
        QFile in(Workbook(file));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        return xls::ReadWorkbook(in);
    }

    // Every row of people, each value as SQL would write it (NULL, 'text', 12).
    std::vector<QStringList> Rows()
    {
        std::vector<QStringList> rows;
        // quote() keeps apart what plain text would blur: NULL from '', and the number 5 from the
        // text '5'. The check is EXPECT and not ASSERT because ASSERT returns without a value,
        // which a function with a result cannot do.
        EXPECT_TRUE(rs.OpenSql(u"select quote(xm), quote(dh), quote(srdate), quote(nl), "
                               u"quote([time]) from people order by 编号"_s));
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext()) {
            QStringList row;
            for (int c = 0; c < rs.FieldCount(); ++c)
                row.append(rs.GetText(c));
            rows.push_back(row);
        }
        rs.Close();
        return rows;
    }
};

// The two lists pair up by position, xm with 姓名 and so on to [time] with 创建时间, so they must keep
// the same order and length.
const QStringList kColumns{u"xm"_s, u"dh"_s, u"srdate"_s, u"nl"_s, u"[time]"_s};
const QStringList kHeadings{u"姓名"_s, u"电话"_s, u"生日"_s, u"年龄"_s, u"创建时间"_s};

TEST_F(ExcelExchangeTest, PathsJetCouldNotNameAndEmptyListsRunNothing)
{
    // One row to start with. The sheet below holds another name, 李四, so an import that ran by
    // mistake would lift the final count from 1 to 2.
    ASSERT_TRUE(connection.Execute(u"insert into people (xm) values ('张三')"_s));
    ASSERT_TRUE(WriteSheet(u"in.xls"_s, {u"people"_s, {u"xm"_s}, {{u"李四"_s}}}));
    // Files with these names exist, so only the rule can refuse them.
    for (const QString& name : {u"a]b.xls"_s, u"a;b.xls"_s}) {
        ASSERT_TRUE(QFile::copy(Workbook(u"in.xls"_s), Workbook(name)));
        EXPECT_FALSE(connection.ImportFromExcel(Workbook(name), u"people"_s, {{u"xm"_s}},
                                                u"where xm=ek.xm"_s));
        EXPECT_FALSE(connection.ImportFromExcelMapped(Workbook(name), u"people"_s, {{u"xm"_s}},
                                                      u""_s, u"people"_s, {u"xm"_s}));
        // The copy has to go before the exports: an existing file is a reason of its own to
        // refuse, and the check that no file was made needs the name to be free.
        ASSERT_TRUE(QFile::remove(Workbook(name)));
        EXPECT_FALSE(connection.ExportToExcel(Workbook(name), u"people"_s, std::nullopt, u""_s));
        EXPECT_FALSE(connection.ExportToExcelMapped(Workbook(name), u"people"_s, {{u"xm"_s}},
                                                    {u"姓名"_s}, u""_s));
        EXPECT_FALSE(QFile::exists(Workbook(name)));
        EXPECT_FALSE(connection.LastErrorText().isEmpty());
    }
    // An empty list is not the same as std::nullopt: without a list every column is taken, while
    // with an empty one there is nothing to do and the call gives false.
    EXPECT_FALSE(connection.ExportToExcel(Workbook(u"e.xls"_s), u"people"_s, QStringList(), u""_s));
    EXPECT_FALSE(connection.ExportToExcelMapped(Workbook(u"e.xls"_s), u"people"_s, QStringList(),
                                                {}, u""_s));
    EXPECT_FALSE(QFile::exists(Workbook(u"e.xls"_s)));
    EXPECT_FALSE(
        connection.ImportFromExcel(Workbook(u"in.xls"_s), u"people"_s, QStringList(), u""_s));
    EXPECT_FALSE(connection.ImportFromExcelMapped(Workbook(u"in.xls"_s), u"people"_s, QStringList(),
                                                  u""_s, std::nullopt, {}));
    EXPECT_EQ(rs.CountRows(u"people"_s), 1);
}

TEST_F(ExcelExchangeTest, ExportWritesTheSelectedColumnsUnderTheirCaptionsOnTheNamedSheet)
{
    ASSERT_TRUE(connection.Execute(
        u"insert into people (xm, dh, srdate, nl, xp, [time]) values "
        u"('张三', '13800138000', '1996-02-29 00:00:00', 32, x'00ff', '2012-03-07 09:05:04'), "
        u"('李四', '', '100-01-01 00:00:00', 7, null, 'not a date'), "
        u"('王五', '010', null, 9007199254740993, null, null)"_s));

    // The clause can both filter and sort. All three rows have nl above 0, so here only the order
    // shows.
    ASSERT_TRUE(connection.ExportToExcelMapped(Workbook(u"m.xls"_s), u"people"_s, kColumns,
                                               kHeadings, u"where nl > 0 order by xm desc"_s,
                                               u"通讯录"_s));
    auto workbook = ReadBack(u"m.xls"_s);
    ASSERT_TRUE(workbook);
    ASSERT_EQ(workbook->sheets.size(), 1u);
    const xls::Sheet& sheet = workbook->sheets[0];
    EXPECT_EQ(sheet.name, u"通讯录"_s);
    for (int c = 0; c < kHeadings.size(); ++c)
        EXPECT_EQ(sheet.At(0, c).text, kHeadings[c]);
    // Rows in the clause's order: 张三, 王五, 李四 by pinyin, descending.
    ASSERT_EQ(sheet.rows.size(), 4u);
    // Row 0 holds the headings, so the records start at row 1: 张三 is row 1, 王五 row 2 and 李四 row 3.
    EXPECT_EQ(sheet.At(1, 0).text, u"张三"_s);
    EXPECT_EQ(sheet.At(1, 1).kind, xls::Cell::Kind::Text); // a phone number stays text
    EXPECT_EQ(sheet.At(1, 1).text, u"13800138000"_s);
    // srdate is stored as text but arrives as a date cell. A text that does not read as a date, as
    // in the last row's [time], is written as it stands.
    EXPECT_EQ(workbook->DateOf(sheet.At(1, 2)), Utc(1996, 2, 29));
    EXPECT_EQ(sheet.At(1, 3).kind, xls::Cell::Kind::Number);
    EXPECT_EQ(sheet.At(1, 3).number, 32);
    EXPECT_EQ(workbook->DateOf(sheet.At(1, 4)), Utc(2012, 3, 7, 9, 5, 4));
    EXPECT_EQ(sheet.At(2, 0).text, u"王五"_s);
    // This is 2^53 + 1. As a double it would become 9007199254740992, so the cell holds its digits
    // as text.
    EXPECT_EQ(sheet.At(2, 3).text, u"9007199254740993"_s); // beyond a double's exact integers
    // 李四's dh is '' in the table and comes out as an empty cell, not as an empty text.
    EXPECT_EQ(sheet.At(3, 1).kind, xls::Cell::Kind::Empty);
    EXPECT_EQ(sheet.At(3, 2).kind, xls::Cell::Kind::Empty); // the program's "no date"
    EXPECT_EQ(sheet.At(3, 4).text, u"not a date"_s);

    // Without a list: every column under its own name, on the sheet named after the table.
    ASSERT_TRUE(connection.ExportToExcel(Workbook(u"all.xls"_s), u"people"_s, std::nullopt, u""_s));
    workbook = ReadBack(u"all.xls"_s);
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->sheets[0].name, u"people"_s);
    // The headings are the bare column names, so time has no brackets here, unlike in kColumns.
    const QStringList all{u"编号"_s, u"xm"_s, u"dh"_s, u"srdate"_s, u"nl"_s, u"xp"_s, u"time"_s};
    for (int c = 0; c < all.size(); ++c)
        EXPECT_EQ(workbook->sheets[0].At(0, c).text, all[c]);
    EXPECT_EQ(workbook->sheets[0].At(1, 0).number, 1);
    // Column 5 is xp, and 张三 does have two bytes stored there, so the empty cell is not just a
    // NULL passed on.
    EXPECT_EQ(workbook->sheets[0].At(1, 5).kind, xls::Cell::Kind::Empty); // pictures stay behind
    EXPECT_EQ(workbook->sheets[0].rows.size(), 4u);
}

TEST_F(ExcelExchangeTest, ExportNeverTouchesAnExistingFileNorLeavesAHalfWrittenOne)
{
    QFile existing(Workbook(u"old.xls"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // These bytes are no workbook, so the comparison below shows that the file was neither
    // replaced nor added to.
    existing.write("keep me");
    existing.close();
    EXPECT_FALSE(
        connection.ExportToExcel(Workbook(u"old.xls"_s), u"people"_s, std::nullopt, u""_s));
    EXPECT_EQ(testdb::FileBytes(Workbook(u"old.xls"_s)), "keep me");
    // A failing query and an unwritable folder leave no file behind.
    EXPECT_FALSE(
        connection.ExportToExcel(Workbook(u"q.xls"_s), u"people"_s, {{u"nosuch"_s}}, u""_s));
    EXPECT_FALSE(connection.ExportToExcel(dir.filePath(u"missing/x.xls"_s), u"people"_s,
                                          std::nullopt, u""_s));
    // The listing covers hidden files too, so a temporary file left by a failed export would show
    // here as well as a q.xls.
    EXPECT_EQ(testdb::FolderEntries(dir.path()), QStringList({u"old.xls"_s, u"txl.dat"_s}));
    connection.Close();
    EXPECT_FALSE(connection.ExportToExcel(Workbook(u"c.xls"_s), u"people"_s, std::nullopt, u""_s));
}

TEST_F(ExcelExchangeTest, ExportCutsTextsACellCannotHoldAndCountsThem)
{
    const QString emoji = u"\U0001F600"_s;
    // A cell holds 32767 UTF-16 units. The first text just fits and the second is one over. The
    // third is 32766 plus a surrogate pair, 32768 in all: cutting at 32767 would split the pair,
    // so it ends at 32766. The fourth is far over. Three of the four are therefore cut.
    const QStringList texts{QString(32767, u'a'), QString(32768, u'b'),
                            QString(32766, u'c') + emoji, QString(40000, u'd')};
    for (const QString& text : texts)
        ASSERT_TRUE(connection.Execute(u"insert into people (xm, dh) values ('x', ?)"_s, {text}));
    // Cut at the cell's limit, the last pair kept whole or left out.
    const QStringList written{texts[0], QString(32767, u'b'), QString(32766, u'c'),
                              QString(32767, u'd')};
    for (const QString& name : {u"long.xls"_s, u"long.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(connection.ExportToExcel(Workbook(name), u"people"_s, {{u"xm"_s, u"dh"_s}},
                                             u"order by 编号"_s))
            << connection.LastErrorText().toStdString();
        EXPECT_EQ(connection.LastExportCutTexts(), 3);
        const auto book = xls::ReadAnyWorkbook(testdb::FileBytes(Workbook(name)));
        ASSERT_TRUE(book);
        const xls::Sheet& sheet = book->sheets.at(0);
        // One heading row and four records, which is why written[r] is compared with row r + 1.
        ASSERT_EQ(sheet.rows.size(), 5u);
        // EXPECT_TRUE over == keeps a failure from printing two texts of some 32767 characters;
        // the row index is enough to find the case.
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(sheet.At(r + 1, 1).text == written[r]) << r;
    }
    ASSERT_TRUE(
        connection.ExportToExcel(Workbook(u"short.xls"_s), u"people"_s, {{u"xm"_s}}, u""_s));
    // The count belongs to the latest export alone: this one writes only the short xm, so it falls
    // from 3 back to 0.
    EXPECT_EQ(connection.LastExportCutTexts(), 0);
}

TEST_F(ExcelExchangeTest, ImportSkipsRowsTheTrailingClauseFindsAndKeepsEveryCellsValue)
{
    // The sheet has a 张三 too, with another dh; the '1' must survive the import.
    ASSERT_TRUE(connection.Execute(u"insert into people (xm, dh) values ('张三', '1')"_s));
    // Headings shuffled, one unknown, one padded with spaces; cells typed as people type them.
    const xls::SheetToWrite sheet{
        u"通讯录"_s,
        {u"创建时间"_s, u"年龄"_s, u"其他"_s, u" 姓名 "_s, u"生日"_s, u"电话"_s},
        {
            {Utc(2012, 3, 7, 9, 5, 4), 32.0, u"x"_s, u"李四"_s, Utc(1996, 2, 29), 13800138000.0},
            {u"2099-12-31 23:59:59"_s, u"40"_s, {}, u"王五"_s, u"1900/1/1"_s, 1.5},
            {35124.5, {}, {}, u"赵六"_s, {}, Utc(1990, 5, 1)},
            {{}, {}, {}, u"钱七"_s, QString(), Utc(1990, 5, 1, 8, 30)},
            {}, // an empty row is no contact
            {{}, {}, {}, u"张三"_s, {}, u"already there"_s},
            {{}, {}, {}, u"李四"_s, {}, u"twice in the sheet"_s},
        }};
    ASSERT_TRUE(WriteSheet(u"in.xls"_s, sheet));
    // In the clause ek stands for the sheet's row, with the headings as its column names. A row is
    // left out when the clause finds a match in people, including one inserted earlier in the same
    // import: the second 李四 meets the first. Headings are found by name whatever their order, the
    // padded " 姓名 " included, and the unlisted 其他 is passed over.
    ASSERT_TRUE(connection.ImportFromExcelMapped(Workbook(u"in.xls"_s), u"people"_s, kColumns,
                                                 u"where xm=ek.姓名"_s, u"通讯录"_s, kHeadings))
        << connection.LastErrorText().toStdString();
    // Values follow the target column. In the text column dh, 13800138000.0 loses its decimal
    // point, 1.5 keeps it, and a date shows its time only when that is not midnight. In a date
    // column a bare number is read as an Excel day number: 35124.5 is noon on 1996-02-29. The text
    // "40" becomes the integer 40 in nl, and an empty text in srdate becomes NULL.
    const std::vector<QStringList> expected = {
        {u"'张三'"_s, u"'1'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {u"'李四'"_s, u"'13800138000'"_s, u"'1996-02-29 00:00:00'"_s, u"32"_s,
         u"'2012-03-07 09:05:04'"_s},
        {u"'王五'"_s, u"'1.5'"_s, u"'1900-01-01 00:00:00'"_s, u"40"_s, u"'2099-12-31 23:59:59'"_s},
        {u"'赵六'"_s, u"'1990-05-01'"_s, u"NULL"_s, u"NULL"_s, u"'1996-02-29 12:00:00'"_s},
        {u"'钱七'"_s, u"'1990-05-01 08:30:00'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
    };
    EXPECT_EQ(Rows(), expected);
    // The same sheet again: every name is there now.
    ASSERT_TRUE(connection.ImportFromExcelMapped(Workbook(u"in.xls"_s), u"people"_s, kColumns,
                                                 u"where xm=ek.姓名"_s, u"通讯录"_s, kHeadings));
    EXPECT_EQ(Rows(), expected);
}

TEST_F(ExcelExchangeTest, ImportWithoutAListTakesEveryColumnByPositionFromTheTablesSheet)
{
    ASSERT_TRUE(WriteSheet(u"in.xls"_s, {u"Other"_s, {u"a"_s}, {}}));
    // The headings match no column of people, so only position can pair them: a goes to 编号, b to
    // xm, and so on to g for [time].
    xls::SheetToWrite sheet{
        u"people"_s,
        {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s},
        {{1.0, u"甲"_s, 5.0, Utc(2000, 1, 2), u"3"_s, {}, {}}, {2.0, u"甲"_s, {}, {}, {}, {}, {}}}};
    ASSERT_TRUE(WriteSheet(u"people.xls"_s, sheet));
    // Without a list the trailing clause is not used; this one would be no valid SQL.
    ASSERT_TRUE(connection.ImportFromExcel(Workbook(u"people.xls"_s), u"people"_s, std::nullopt,
                                           u"ignored"_s))
        << connection.LastErrorText().toStdString();
    // An empty cell becomes '' in the text column dh but NULL in the date, integer and blob
    // columns.
    const std::vector<QStringList> expected = {
        {u"'甲'"_s, u"'5'"_s, u"'2000-01-02 00:00:00'"_s, u"3"_s, u"NULL"_s},
        {u"'甲'"_s, u"''"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
    };
    EXPECT_EQ(Rows(), expected); // no check: the same name twice
    // The named sheet is looked for, not the first one.
    EXPECT_FALSE(connection.ImportFromExcel(Workbook(u"in.xls"_s), u"people"_s, std::nullopt, {}));
}

TEST_F(ExcelExchangeTest, AFailingImportLeavesTheTableAsItWas)
{
    ASSERT_TRUE(connection.Execute(u"insert into people (xm) values ('张三')"_s));
    const std::vector<QStringList> before = Rows();
    // Each sheet built here starts with a good row, 甲, so a failure in the second row must also
    // take back an insert that would have worked.
    const auto sheetWith = [](std::vector<xls::Value> row, QStringList headings = kHeadings) {
        return xls::SheetToWrite{u"通讯录"_s, headings, {{u"甲"_s}, std::move(row)}};
    };
    // sheetName is the sheet asked for, not the one written. It differs from the sheet's own name
    // only in the case about a missing sheet.
    struct Case {
        const char* what;
        xls::SheetToWrite sheet;
        QString sheetName = u"通讯录"_s;
    };
    // 21 characters break the limit of 20, 明天 is a word and not a date, and mid(0, 4) drops the
    // last heading, 创建时间, while the import still asks for all five.
    const Case cases[] = {
        {"a name one character too long", sheetWith({QString(21, u'名')})},
        {"a text that is no date in a date column", sheetWith({u"乙"_s, {}, u"明天"_s})},
        {"a heading missing", sheetWith({u"乙"_s}, kHeadings.mid(0, 4))},
        {"no sheet of that name", sheetWith({u"乙"_s}), u"Sheet1"_s},
        {"an empty sheet", {u"通讯录"_s, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteSheet(u"bad.xls"_s, c.sheet));
        EXPECT_FALSE(connection.ImportFromExcelMapped(Workbook(u"bad.xls"_s), u"people"_s, kColumns,
                                                      u"where xm=ek.姓名"_s, c.sheetName,
                                                      kHeadings));
        EXPECT_FALSE(connection.LastErrorText().isEmpty());
        EXPECT_EQ(Rows(), before);
        QFile::remove(Workbook(u"bad.xls"_s));
    }
    EXPECT_FALSE(connection.ImportFromExcelMapped(Workbook(u"missing.xls"_s), u"people"_s, kColumns,
                                                  u"where xm=ek.姓名"_s, u"通讯录"_s, kHeadings));
    // The connection is as usable as before: no transaction and no sheet table left open.
    EXPECT_TRUE(connection.Execute(u"create temp table hzvtxl_excel_sheet (a)"_s));
    // The create above succeeds only if the failed imports left no temp table of that name. It is
    // dropped again so that it does not linger itself.
    EXPECT_TRUE(connection.Execute(u"drop table temp.hzvtxl_excel_sheet"_s));
    EXPECT_EQ(connection.BeginTrans(), 1);
    EXPECT_TRUE(connection.RollbackTrans());
}

// An import must work within a transaction the caller has already begun and must not commit it:
// both rows are visible inside, and the caller's rollback removes them.
TEST_F(ExcelExchangeTest, AnImportInsideATransactionGoesWithIt)
{
    ASSERT_TRUE(WriteSheet(u"in.xls"_s, {u"通讯录"_s, kHeadings, {{u"甲"_s}, {u"乙"_s}}}));
    ASSERT_EQ(connection.BeginTrans(), 1);
    ASSERT_TRUE(connection.ImportFromExcelMapped(Workbook(u"in.xls"_s), u"people"_s, kColumns,
                                                 u"where xm=ek.姓名"_s, u"通讯录"_s, kHeadings));
    EXPECT_EQ(rs.CountRows(u"people"_s), 2);
    ASSERT_TRUE(connection.RollbackTrans());
    EXPECT_EQ(rs.CountRows(u"people"_s), 0);
}

} // namespace
