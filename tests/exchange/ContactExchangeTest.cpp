// Contacts to and from workbooks: round trips through the program's own workbooks, the file
// read back by xlrd, and workbooks that LibreOffice, xlwt and SheetJS wrote.
#include "exchange/ContactExchange.h"
#include "ExchangeDatabases.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/TestDatabase.h"
#include "store/Schema.h"
#include "xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// The macro must expand to a quoted string, since QStringLiteral takes only a literal. Tests
// append "/" and a file name, so the path needs no trailing slash.
const QString kFixtures = QStringLiteral(HZVTXL_XLS_FIXTURES);

class ContactExchangeTest : public tests::ExchangeDatabases {
protected:
    // Starts the interpreter only to import the module. A missing interpreter, a run past 30
    // seconds and a failed import all give false, so callers need just one check before they skip.
    static bool HasXlrd()
    {
        QProcess python;
        python.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import xlrd"_s});
        return python.waitForFinished(30000) && python.exitCode() == 0;
    }

    // Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. A failed
    // attach therefore marks the test as failed and the count is still taken.
    static int Count(AdoConnection& connection)
    {
        AdoRecordset recordset;
        EXPECT_TRUE(recordset.Attach(connection));
        return recordset.CountRows(u"txlsj"_s);
    }
};

// Contacts with every exchanged field filled, the awkward values among them.
void AddContacts(AdoConnection& connection, int count)
{
    // Contact i takes entry i % 5. 1996-02-29 is a real leap day, while 1900-02-28 and 1900-03-01
    // lie on either side of the 29 February 1900 that Excel's date serials count though it never
    // existed: serials 59 and 61. A conversion that ignores this is a day off on one side.
    const QString dates[] = {u"1900-01-01 00:00:00"_s, u"1996-02-29 00:00:00"_s,
                             u"2099-12-31 00:00:00"_s, u"1900-02-28 00:00:00"_s,
                             u"1900-03-01 00:00:00"_s};
    // Contact i takes entry i % 3. The seconds matter: one second past midnight and one second
    // before it show any rounding of the fraction of a day that a workbook stores. The first entry
    // is also looked up in the CSV text by the LibreOffice check.
    const QString moments[] = {u"2012-03-07 09:05:04"_s, u"1900-01-01 00:00:01"_s,
                               u"2099-12-31 23:59:59"_s};
    // Headings and columns run in parallel: headings[c] is the sheet's title for the database
    // column columns[c]. The loop below and the tests that look up an index in one list to use it
    // elsewhere rely on this.
    const QStringList headings = ExchangeHeadings();
    const QStringList columns = ExchangeColumns();
    // One placeholder for each column, so the loop must append exactly one value per column and in
    // the same order. That is why its chain of cases ends in a plain else.
    const QStringList placeholders(columns.size(), u"?"_s);
    const QString insert = u"insert into txlsj ("_s + columns.join(u',') + u") values ("_s +
                           placeholders.join(u',') + u')';
    // All inserts share one transaction. A failed assertion returns from this helper only, not
    // from the test that called it.
    ASSERT_EQ(connection.BeginTrans(), 1);
    for (int i = 0; i < count; ++i) {
        QVariantList values;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& column = columns[c];
            const QString& heading = headings[c];
            // Every third name is 16 equal characters, 阳 and three digits: 16 + 1 + 3 = 20
            // characters, one less than the 21 that another test expects to be refused. The other
            // names carry a single and a double quote. The index keeps names distinct, which
            // matters because import skips a name it already has.
            if (column == u"xm"_s)
                values.append(i % 3 == 0 ? QString(QString(16, QChar(u'欧' + i)) +
                                                   u"阳%1"_s.arg(i, 3, 10, QChar(u'0')))
                                         : u"O'Neil \"Jr\" %1"_s.arg(i));
            else if (column == u"srdate"_s)
                values.append(dates[i % 5]);
            else if (column == u"[time]"_s)
                values.append(moments[i % 3]);
            else if (column == u"yhzh"_s)
                values.append(u"62220212345678%1"_s.arg(90123 + i));
            else if (column == u"nl"_s)
                values.append(QString::number(i % 120));
            else if (column == u"bz"_s)
                values.append(
                    QString(u"第一行\r\n第二行 \"引号\" 'x'\n"_s + QString(300 + i, u'长')));
            else if (column == u"dh"_s)
                values.append(i % 2 ? u"13800138000"_s : u"010-1234567%1"_s.arg(i % 10));
            else if (column == u"xb"_s || column == u"kjj"_s || column == u"yb"_s)
                values.append(QString::number(i % 10));
            else
                values.append(QString(heading + u" %1 "_s.arg(i) + u"值"_s));
        }
        ASSERT_TRUE(connection.Execute(insert, values)) << connection.LastErrorText().toStdString();
    }
    ASSERT_TRUE(connection.CommitTrans());
}

TEST_F(ContactExchangeTest, ExportedContactsImportIntoAnEmptyDatabaseUnchangedAndOnlyOnce)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 60);
    // Both formats start from the same source database, and each is imported into a database of
    // its own. The first round's contacts therefore cannot hide rows that the second round loses.
    for (const QString& extension : {u".xls"_s, u".xlsx"_s}) {
        SCOPED_TRACE(extension.toStdString());
        const QString workbook = dir.filePath(u"通讯录数据(2026-12-22)"_s + extension);
        ASSERT_TRUE(ExportContacts(source, workbook)) << source.LastErrorText().toStdString();
        // An .xlsx is a zip archive and begins with "PK"; an .xls does not. This shows that the
        // extension of the target name picks the format.
        EXPECT_EQ(testdb::FileBytes(workbook).startsWith("PK"), extension == u".xlsx"_s);

        AdoConnection target;
        OpenFresh(target, u"target"_s + extension + u".dat"_s);
        ASSERT_TRUE(ImportContacts(target, workbook)) << target.LastErrorText().toStdString();
        const std::vector<QStringList> exported = Contacts(source);
        EXPECT_EQ(Contacts(target), exported);
        // The second import must succeed although it adds nothing: all 60 names are present, so
        // each row is skipped and the count stays at 60.
        ASSERT_TRUE(ImportContacts(target, workbook));
        EXPECT_EQ(Count(target), 60);
        // Exporting to the same name again is refused and leaves the workbook alone.
        const QByteArray bytes = testdb::FileBytes(workbook);
        EXPECT_FALSE(ExportContacts(source, workbook));
        EXPECT_EQ(testdb::FileBytes(workbook), bytes);
    }
}

// The .xlsx export as openpyxl reads it and as LibreOffice converts it to CSV: the sheet,
// the headings, every text as text and the dates as dates.
TEST_F(ContactExchangeTest, OpenpyxlAndLibreOfficeReadTheExportedXlsx)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 12);
    const QString workbook = dir.filePath(u"out.xlsx"_s);
    ASSERT_TRUE(ExportContacts(source, workbook)) << source.LastErrorText().toStdString();
    const QStringList headings = ExchangeHeadings();
    const std::vector<QStringList> contacts = Contacts(source);
    // Contacts gives values as SQL literals. 'O''Neil "Jr" 1' loses its outer quotes and has the
    // doubled one halved, giving O'Neil "Jr" 1. This works only for quoted values, not for NULL;
    // AddContacts fills every column, so none occurs here.
    const auto stored = [&](int row, int column) {
        QString value = contacts[row][column];
        return value.mid(1, value.size() - 2).replace(u"''"_s, u"'"_s); // unquote
    };

    std::string missing; // a reader that is not installed skips its half
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import openpyxl"_s});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        missing = "python3 with openpyxl is not installed (apt-get install python3-openpyxl); ";
    } else {
        // Prints one JSON array: first the sheet's title and the number of sheets, then the
        // heading row, then the contacts, each cell as a pair of kind and value. The kind lets the
        // test tell the text "13800138000" from a number that looks the same, and isoformat(' ')
        // gives dates in the store's own form.
        const QString script = uR"(
import datetime, json, sys, openpyxl
from openpyxl.utils.escape import unescape
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = [[sheet.title, len(book.worksheets)]]
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime):
            cells.append(['date', v.isoformat(' ')])
        elif v is None:
            cells.append(['none', ''])
        elif isinstance(v, str):
            # OOXML writes a carriage return as _x000D_; Excel undoes it, openpyxl 3.0 not.
            cells.append(['str', unescape(v)])
        else:
            cells.append([type(v).__name__, v])
    rows.append(cells)
print(json.dumps(rows))
)"_s;
        python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, workbook});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // One line about the book, one of headings and 12 contacts. Indexing below depends on
        // this, with contact r at rows[r + 2].
        ASSERT_EQ(rows.size(), 1 + 1 + 12);
        EXPECT_EQ(rows[0].toArray()[0].toString(), u"通讯录"_s);
        EXPECT_EQ(rows[0].toArray()[1].toInt(), 1);
        for (int c = 0; c < headings.size(); ++c)
            EXPECT_EQ(rows[1].toArray()[c].toArray()[1].toString(), headings[c]);
        for (int r = 0; r < 12; ++r) {
            const QJsonArray row = rows[r + 2].toArray();
            for (int c = 0; c < headings.size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << " " << headings[c].toStdString());
                // Only these two columns may arrive as dates. Everything else must be text, even
                // ages, phone numbers and account numbers.
                const bool date = headings[c] == u"生日"_s || headings[c] == u"创建时间"_s;
                const QString value = stored(r, c);
                EXPECT_EQ(row[c].toArray()[0].toString(), date ? u"date"_s : u"str"_s);
                // openpyxl gives a date-time; the store keeps midnight too.
                EXPECT_EQ(row[c].toArray()[1].toString(), value);
            }
        }
    }

    // GTEST_SKIP returns from the test at once, so it stands after the openpyxl half. Failures
    // already recorded there still count.
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << missing
                     << "LibreOffice is not installed (apt-get install libreoffice-calc-nogui)";
    QProcess office;
    // A profile inside the temporary directory keeps this run apart from the user's own
    // LibreOffice settings and from an instance already open. The filter options must agree with
    // the checks below, which expect commas, doubled quotes and UTF-8.
    office.start(u"soffice"_s,
                 {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s,
                  u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true"_s,
                  u"--outdir"_s, dir.filePath(u"csv"_s), workbook});
    ASSERT_TRUE(office.waitForFinished(120000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    // The converter keeps the base name, so out.xlsx becomes out.csv in the directory given by
    // --outdir.
    QFile csv(dir.filePath(u"csv/out.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // Every stored text appears in the CSV as LibreOffice shows it.
    EXPECT_TRUE(text.startsWith(headings.join(u','))) << text.left(200).toStdString();
    // A quote inside a CSV field is doubled, so the name O'Neil "Jr" 1 is looked for as O'Neil
    // ""Jr"" 1. The account number must show all its 19 digits, not a rounded or exponent form.
    for (int r = 0; r < 12; ++r)
        for (const QString& column : {u"xm"_s, u"yhzh"_s, u"gsmc"_s, u"dh"_s})
            EXPECT_TRUE(text.contains(
                stored(r, ExchangeColumns().indexOf(column)).replace(u"\""_s, u"\"\""_s)))
                << column.toStdString() << " of row " << r;
    // Contact 0 has this creation time. Finding it in this form shows that the cell's format
    // displays both date and time, down to the seconds.
    EXPECT_TRUE(text.contains(u"2012-03-07 09:05:04"_s));
    // Reports the missing openpyxl only now, so that its absence does not keep the LibreOffice
    // half from running.
    if (!missing.empty())
        GTEST_SKIP() << missing;
}

TEST_F(ContactExchangeTest, ExportWritesAllContactsOrNoneAndCutsOverLongNotes)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    // As many contacts as an Excel 97-2003 sheet holds under its headings.
    ASSERT_TRUE(
        source.Execute(u"with recursive n(i) as (select 1 union all select i + 1 from n "
                       u"where i < 65535) insert into txlsj (xm) select 'c' || i from n"_s));
    const QString full = dir.filePath(u"full.xls"_s);
    const ExportOutcome fits = ExportContacts(source, full);
    ASSERT_EQ(fits.result, ExportOutcome::Result::Written) << source.LastErrorText().toStdString();
    // These contacts have only a name, so there is no note to cut.
    EXPECT_EQ(fits.cutNotes, 0);

    // One more does not fit: nothing is written rather than a book without its last contact.
    ASSERT_TRUE(source.Execute(
        u"insert into txlsj (xm, bz) values ('长备注', ?), ('短备注', 'x'), ('长备注2', ?)"_s,
        {QString(32768, u'注'), QString(100000, u'长')}));
    const QString over = dir.filePath(u"over.xls"_s);
    // The database now holds 65535 + 3 = 65538 contacts. The refusal has its own result value, and
    // the next line makes sure that no partial file is left on disk.
    EXPECT_EQ(ExportContacts(source, over).result, ExportOutcome::Result::TooManyContacts);
    EXPECT_FALSE(QFileInfo::exists(over));
    // Excel 2007 holds them; the two long notes are cut at the cell limit.
    const QString xlsx = dir.filePath(u"all.xlsx"_s);
    const ExportOutcome written = ExportContacts(source, xlsx);
    ASSERT_EQ(written.result, ExportOutcome::Result::Written)
        << source.LastErrorText().toStdString();
    // 32768 characters is one over the limit of 32767 and 100000 is far over it, so both count as
    // cut. The note "x" does not.
    EXPECT_EQ(written.cutNotes, 2);
    const auto book = xls::ReadAnyWorkbook(testdb::FileBytes(xlsx));
    ASSERT_TRUE(book);
    const xls::Sheet* sheet = book->FindSheet(ExchangeSheetName());
    ASSERT_NE(sheet, nullptr);
    // Row 0 holds the headings, so the n-th contact sits in row n. The three contacts with notes
    // follow the 65535 plain ones in rows 65536 to 65538.
    ASSERT_EQ(sheet->rows.size(), 1u + 65538u);
    const qsizetype note = ExchangeHeadings().indexOf(u"备注"_s);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 32767 characters.
    // The cut must keep the beginning of the note unchanged.
    EXPECT_TRUE(sheet->At(65536, note).text == QString(32767, u'注'));
    EXPECT_EQ(sheet->At(65537, note).text, u"x"_s);
    EXPECT_EQ(sheet->At(65538, note).text.size(), 32767);
}

TEST_F(ContactExchangeTest, XlrdReadsTheExportedWorkbookAsWritten)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 12);
    const QString workbook = dir.filePath(u"out.xls"_s);
    ASSERT_TRUE(ExportContacts(source, workbook));

    // Each cell as [type, value]; dates as their ISO text.
    const QString script = uR"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
rows = [[sheet.name, book.nsheets]]
for r in range(sheet.nrows):
    row = []
    for c in sheet.row(r):
        if c.ctype == xlrd.XL_CELL_DATE:
            row.append([c.ctype, xlrd.xldate.xldate_as_datetime(c.value, book.datemode).isoformat(' ')])
        else:
            row.append([c.ctype, c.value])
    rows.append(row)
print(json.dumps(rows))
)"_s;
    // The skip comes after the export, so the export itself is tested even where xlrd is missing.
    if (!HasXlrd())
        GTEST_SKIP() << "python3 with xlrd is not installed (apt-get install python3-xlrd)";
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, workbook});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 1 + 1 + 12);
    EXPECT_EQ(rows[0].toArray()[0].toString(), u"通讯录"_s);
    EXPECT_EQ(rows[0].toArray()[1].toInt(), 1);
    const QStringList headings = ExchangeHeadings();
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(rows[1].toArray()[c].toArray()[1].toString(), headings[c]);

    // Rows are compared by position, so the workbook must list the contacts in the order in which
    // Contacts returns them.
    const std::vector<QStringList> contacts = Contacts(source);
    for (int r = 0; r < 12; ++r) {
        const QJsonArray row = rows[r + 2].toArray();
        for (int c = 0; c < headings.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " " << headings[c].toStdString());
            QString stored = contacts[r][c];
            stored = stored.mid(1, stored.size() - 2).replace(u"''"_s, u"'"_s); // unquote
            // An .xls stores a date as a number, and xlrd calls it a date only because of the
            // cell's number format. The type check therefore covers the format as well as the
            // value.
            const bool date = headings[c] == u"生日"_s || headings[c] == u"创建时间"_s;
            EXPECT_EQ(row[c].toArray()[0].toInt(), date ? 3 : 1); // XL_CELL_DATE, XL_CELL_TEXT
            EXPECT_EQ(row[c].toArray()[1].toString(), stored);
        }
    }
}

// What the contact sheets of the fixtures hold (tools/xlsfixtures/contacts.json), as the
// contacts they make: 王小明 a second time is skipped.
std::vector<QStringList> FixtureContacts()
{
    // Builds a full row in heading order from the few values given, all as SQL literals. Columns
    // not named become '' or, for 生日, NULL. All three contacts below state 创建时间, so its default is
    // not used. A heading must be one of ExchangeHeadings, because indexOf gives -1 for others and
    // the result is used as an index.
    const auto contact = [](std::initializer_list<std::pair<const char16_t*, QString>> values) {
        QStringList row;
        for (const QString& heading : ExchangeHeadings())
            row.append(heading == u"生日"_s ? u"NULL"_s : u"''"_s);
        for (const auto& [heading, value] : values)
            row[ExchangeHeadings().indexOf(QString::fromUtf16(heading))] = value;
        return row;
    };
    // The order counts: tests compare whole lists and also pick entries 0 and 2, the two contacts
    // beside Li Lei. Values such as 32 and 3.5 are expected as text, without added decimals.
    return {
        contact({{u"姓名", u"'王小明'"_s},
                 {u"年龄", u"'32'"_s},
                 {u"性别", u"'男'"_s},
                 {u"分组", u"'同事'"_s},
                 {u"电话", u"'13800138000'"_s},
                 {u"手机", u"'13912345678'"_s},
                 {u"传真", u"'010-12345678'"_s},
                 {u"QQ", u"'123456789'"_s},
                 {u"MSN", u"'wxm@example.com'"_s},
                 {u"邮箱", u"'wxm@example.com'"_s},
                 {u"邮编", u"'100080'"_s},
                 {u"证件类型", u"'身份证'"_s},
                 {u"证件号码", u"'110101199001011234'"_s},
                 {u"银行帐号", u"'6222021234567890123'"_s},
                 {u"开户银行", u"'工商银行'"_s},
                 {u"开户名", u"'王小明'"_s},
                 {u"家庭地址", u"'北京市海淀区\n中关村大街1号'"_s},
                 {u"公司名称", u"'岚舟科技'"_s},
                 {u"公司电话", u"'010-88886666'"_s},
                 {u"部门名称", u"'研发部'"_s},
                 {u"职位名称", u"'工程师'"_s},
                 {u"公司地址", u"'北京市'"_s},
                 {u"公司网址", u"'http://example.com'"_s},
                 {u"备注", u"'第一行\n第二行 \"引号\"'"_s},
                 {u"生日", u"'1990-05-01 00:00:00'"_s},
                 {u"创建时间", u"'2012-03-07 09:05:04'"_s},
                 {u"首拼", u"'wxm'"_s}}),
        contact({{u"姓名", u"'Li Lei'"_s},
                 {u"年龄", u"'0'"_s},
                 {u"电话", u"'(021) 555'"_s},
                 {u"创建时间", u"'2099-12-31 23:59:59'"_s},
                 {u"首拼", u"'lilei'"_s}}),
        contact({{u"姓名", u"'赵六'"_s},
                 {u"生日", u"'1996-02-29 00:00:00'"_s},
                 {u"备注", u"'3.5'"_s},
                 {u"首拼", u"'zl'"_s},
                 {u"创建时间", u"'1900-03-01 00:00:00'"_s}}),
    };
}

TEST_F(ContactExchangeTest, WorkbooksOfOtherWritersImportExactly)
{
    // One expected list serves all four files, so differences between the writers must vanish on
    // import.
    const char* const files[] = {"xlwt-contacts.xls", "libreoffice-contacts.xls",
                                 "sheetjs-contacts.xls", "libreoffice-contacts.xlsx"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        AdoConnection connection;
        OpenFresh(connection, QString::fromLatin1(file) + u".dat"_s);
        ASSERT_TRUE(ImportContacts(connection, kFixtures + u'/' + QString::fromLatin1(file)))
            << connection.LastErrorText().toStdString();
        EXPECT_EQ(Contacts(connection), FixtureContacts());
        // A name already present is skipped, whatever the rest of its row says.
        ASSERT_TRUE(connection.Execute(u"delete from txlsj where xm <> 'Li Lei'"_s));
        // Changes the remaining contact so that an import which overwrote it, instead of skipping
        // the name, would be seen in the phone column.
        ASSERT_TRUE(connection.Execute(u"update txlsj set dh = 'mine'"_s));
        ASSERT_TRUE(ImportContacts(connection, kFixtures + u'/' + QString::fromLatin1(file)));
        const std::vector<QStringList> contacts = Contacts(connection);
        // Li Lei stays and the two deleted contacts come back, appended behind it in sheet order.
        // That is why entries 0 and 2 of the fixture list are now at 1 and 2.
        ASSERT_EQ(contacts.size(), 3u);
        EXPECT_EQ(contacts[0][0], u"'Li Lei'"_s);
        EXPECT_EQ(contacts[0][ExchangeHeadings().indexOf(u"电话"_s)], u"'mine'"_s);
        EXPECT_EQ(contacts[1], FixtureContacts()[0]);
        EXPECT_EQ(contacts[2], FixtureContacts()[2]);
    }
}

TEST_F(ContactExchangeTest, LargeWorkbooksOfOtherWritersImportEveryRow)
{
    // Describes a large fixture by rules instead of data: name and value compute what row i must
    // hold. They are plain function pointers, so the lambdas given for them must not capture
    // anything.
    struct Case {
        const char* file;
        QString (*name)(int);
        int column; // a second heading filled in every row
        QString (*value)(int);
    };
    // Row 7 must read 联系人0007 in the first file, and SheetJS联系人7 with the phone number 13900000007
    // in the second. The LL suffix is needed because that sum does not fit a 32-bit int.
    const Case cases[] = {
        {"libreoffice-large.xls", [](int i) { return u"联系人%1"_s.arg(i, 4, 10, QChar(u'0')); },
         24, [](int i) { return u"第%1位联系人的备注"_s.arg(i); }},
        {"sheetjs-large.xls", [](int i) { return u"SheetJS联系人%1"_s.arg(i); }, 5,
         [](int i) { return QString::number(13900000000LL + i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AdoConnection connection;
        OpenFresh(connection, QString::fromLatin1(c.file) + u".dat"_s);
        ASSERT_TRUE(ImportContacts(connection, kFixtures + u'/' + QString::fromLatin1(c.file)))
            << connection.LastErrorText().toStdString();
        const std::vector<QStringList> contacts = Contacts(connection);
        // Must stop the test on a mismatch, because the loop indexes 2000 entries without further
        // checks.
        ASSERT_EQ(contacts.size(), 2000u);
        for (int i = 0; i < 2000; ++i) {
            // ASSERT ends the test at the first wrong row, which it names, instead of reporting up
            // to 2000 of them. Row i must also sit at position i, so lost, doubled and reordered
            // rows are all caught.
            ASSERT_EQ(contacts[i][0], u'\'' + c.name(i) + u'\'') << i;
            ASSERT_EQ(contacts[i][c.column], u'\'' + c.value(i) + u'\'') << i;
        }
    }
}

TEST_F(ContactExchangeTest, ImportSkipsNamelessRowsAndNamesPresentInAnyCaseOrSpacing)
{
    AdoConnection connection;
    OpenFresh(connection, u"txl.dat"_s);
    // "王五 " as the editor may have stored it, with the space typed after the name.
    for (const QString& name : {u"abc"_s, u"张三"_s, u"ärger"_s, u"王五 "_s})
        ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, dh) values (?, 'old')"_s, {name}));

    // The name is an xls::Value so that a row can have a text, a number or no value at all. The
    // phone differs in each row and so tells which of several equal names was stored.
    struct Row {
        xls::Value name;
        const char16_t* phone;
        const char16_t* becomes; // the stored name, or why the row is skipped
    };
    // Names compare without regard to case, also for Ä and ä, and without spaces at the ends,
    // where U+3000 and tab count as spaces. That holds for the stored "王五 " too. Of equal new
    // names the first spelling is kept: "LI lei" goes in and "li LEI" does not. The number 42.0
    // becomes the name "42".
    const Row rows[] = {
        {u"ABC"_s, u"1", u"duplicate"},
        {u"张三 "_s, u"2", u"duplicate"},
        {u"\u3000张三\t"_s, u"3", u"duplicate"},
        {u"王五"_s, u"4", u"duplicate"},
        {u"ÄRGER"_s, u"5", u"duplicate"},
        {u""_s, u"6", u"nameless"},
        {u"  \u3000 "_s, u"7", u"nameless"},
        {std::monostate{}, u"8", u"nameless"},
        {u" 李四 "_s, u"9", u"李四"},
        {u"李四"_s, u"10", u"duplicate"}, // an earlier row of the sheet has it
        {u"LI lei"_s, u"11", u"LI lei"},
        {u"li LEI"_s, u"12", u"duplicate"},
        {42.0, u"13", u"42"},
    };
    xls::SheetToWrite sheet{ExchangeSheetName(), ExchangeHeadings(), {}};
    // Starts from the four contacts already stored, unchanged, and the loop appends the new ones
    // in sheet order.
    std::vector<QStringList> expected = Contacts(connection);
    ImportTally tally;
    for (const Row& row : rows) {
        // The three empty cells put the phone in the fifth column, where 电话 stands. The row ends
        // there, so this also tests rows shorter than the heading row.
        sheet.rows.push_back({row.name, std::monostate{}, std::monostate{}, std::monostate{},
                              QString::fromUtf16(row.phone)});
        const QString becomes = QString::fromUtf16(row.becomes);
        if (becomes == u"duplicate"_s) {
            ++tally.duplicates;
        } else if (becomes == u"nameless"_s) {
            ++tally.nameless;
        } else {
            ++tally.imported;
            QStringList contact;
            // An empty cell is stored as NULL in the two date columns and as an empty text in all
            // the others.
            for (const QString& heading : ExchangeHeadings())
                contact.append(heading == u"生日"_s || heading == u"创建时间"_s ? u"NULL"_s
                                                                                : u"''"_s);
            contact[0] = u'\'' + becomes + u'\'';
            contact[ExchangeHeadings().indexOf(u"电话"_s)] =
                u'\'' + QString::fromUtf16(row.phone) + u'\'';
            expected.push_back(contact);
        }
    }
    const QString path = dir.filePath(u"names.xls"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(xls::WriteWorkbook(file, sheet));
    // Closing flushes the buffered bytes, so the import that opens the path next finds the whole
    // workbook.
    file.close();

    const std::optional<ImportTally> result = ImportContacts(connection, path);
    ASSERT_TRUE(result) << connection.LastErrorText().toStdString();
    // The 13 rows divide into 3 imported, 3 nameless and 7 duplicates. The message checked below
    // mentions the first two counts only.
    EXPECT_EQ(result->imported, tally.imported);
    EXPECT_EQ(result->nameless, tally.nameless);
    EXPECT_EQ(result->duplicates, tally.duplicates);
    EXPECT_EQ(Contacts(connection), expected);
    EXPECT_EQ(ImportCountText(*result), u"导入记录数量：3（跳过 3 条无姓名记录）"_s);

    // Again: every name is there now, and nothing is left of the import's own tables.
    const std::optional<ImportTally> again = ImportContacts(connection, path);
    ASSERT_TRUE(again);
    // The three contacts imported before now count as duplicates as well: 7 + 3 = 10. Nameless
    // rows are counted anew each time.
    EXPECT_EQ(*again, (ImportTally{0, 3, 10}));
    EXPECT_EQ(ImportCountText(*again), u"导入记录数量：0（跳过 3 条无姓名记录）"_s);
    EXPECT_EQ(ImportCountText(ImportTally{5, 0, 2}), u"导入记录数量：5"_s);
    // Temporary tables belong to one connection, so this must ask the connection that ran the
    // imports. Another one would report zero in any case.
    AdoRecordset recordset;
    ASSERT_TRUE(recordset.Attach(connection));
    ASSERT_TRUE(recordset.OpenSql(u"select count(*) from sqlite_temp_master"_s));
    EXPECT_EQ(recordset.GetInteger(0), 0);
}

TEST_F(ContactExchangeTest, DamagedExportsFailAndStoreNothing)
{
    // Without xlrd there is nothing to decide which damaged files are really unreadable, so the
    // whole test is skipped at the start.
    if (!HasXlrd())
        GTEST_SKIP() << "python3 with xlrd is not installed (apt-get install python3-xlrd)";
    QProcess python;

    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 500);
    const QString exported = dir.filePath(u"500.xls"_s);
    ASSERT_TRUE(ExportContacts(source, exported));
    const QByteArray good = testdb::FileBytes(exported);

    // About twenty bytes changed past the compound file's header, as a bad copy does; and
    // the Workbook stream's sector chain broken in the allocation table.
    std::vector<std::pair<QString, QByteArray>> damaged;
    // The fixed seed makes the generator give the same sequence on each run, so a failing round
    // can be repeated.
    std::mt19937 random(16);
    for (int round = 0; round < 100; ++round) {
        QByteArray bad = good;
        // The offset is 512 plus a remainder below size - 512, so it stays inside the file and
        // spares the header. The same place may be drawn twice, or the old value written again, so
        // fewer than 20 bytes may change.
        for (int i = 0; i < 20; ++i)
            bad[512 + qsizetype(random() % quint32(bad.size() - 512))] = char(random() & 0xFF);
        damaged.emplace_back(u"round %1"_s.arg(round), bad);
    }
    // The header's list of allocation table sectors begins at 0x4C, low byte first. Two bytes of
    // the first entry are enough for sector numbers up to 65535.
    const quint32 fatSector = quint32(quint8(good[0x4C])) | quint32(quint8(good[0x4D])) << 8;
    // In the compound file format -2 marks the end of a chain and -1 a free sector. The 3 sends
    // the chain back to an earlier sector, where a reader that does not watch for loops would
    // never finish.
    for (const auto& [what, next] :
         {std::pair{u"chain ends early"_s, -2}, std::pair{u"chain runs into a free sector"_s, -1},
          std::pair{u"chain loops back"_s, 3}}) {
        QByteArray bad = good;
        // Sector n starts at 512 + n * 512 because the header takes the first 512 bytes, and each
        // table entry has four bytes. With the table in sector 0, the entry of sector 10 is at 512
        // + 0 + 40 = 552.
        const qsizetype entry = 512 + qsizetype(fatSector) * 512 + 10 * 4; // sector 10's successor
        for (int i = 0; i < 4; ++i)
            bad[entry + i] = char((next >> (8 * i)) & 0xFF);
        damaged.emplace_back(what, bad);
    }
    QStringList paths;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const QString path = dir.filePath(u"damaged-%1.xls"_s.arg(i));
        // The QFile is destroyed at the end of each round, which closes it, so all files are
        // complete before xlrd is started on them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged[i].second);
        paths.append(path);
    }
    // What xlrd makes of each: true when it reads the whole workbook.
    python.start(u"/usr/bin/python3"_s, QStringList{u"-c"_s, uR"(
import json, os, sys, xlrd
def readable(path):
    try:
        book = xlrd.open_workbook(path, logfile=open(os.devnull, "w"))
        return all(book.sheet_by_index(i).nrows >= 0 for i in range(book.nsheets))
    except Exception:
        return False
print(json.dumps([readable(p) for p in sys.argv[1:]]))
)"_s} + paths);
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray readable = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The answers come in the order of the paths, so one index serves readable, paths and damaged
    // alike.
    ASSERT_EQ(readable.size(), paths.size());

    AdoConnection target;
    OpenFresh(target, u"target.dat"_s);
    // This name does not occur in the export. It shows that a failed import leaves existing
    // contacts alone, and it is the one extra in the final count of 501.
    ASSERT_TRUE(target.Execute(u"insert into txlsj (xm) values ('张三')"_s));
    const std::vector<QStringList> before = Contacts(target);
    int broken = 0;
    // Files that xlrd can still read are passed over, since random changes may hit only cell
    // contents and importing such a workbook is no error.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (readable[i].toBool())
            continue;
        SCOPED_TRACE(damaged[std::size_t(i)].first.toStdString());
        ++broken;
        EXPECT_FALSE(ImportContacts(target, paths[i]));
        EXPECT_TRUE(Contacts(target) == before) << Count(target) << " contacts now";
    }
    EXPECT_GE(broken, 90); // the damage really breaks the workbooks, for xlrd too
    // The same connection takes the undamaged export after all the failures, so none of them may
    // leave a transaction or a leftover table that blocks the next import.
    ASSERT_TRUE(ImportContacts(target, exported));
    EXPECT_EQ(Count(target), 501);
}

TEST_F(ContactExchangeTest, WorkbooksThatCannotBeImportedChangeNothing)
{
    AdoConnection connection;
    OpenFresh(connection, u"txl.dat"_s);
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, dh) values ('张三', '1')"_s));
    const std::vector<QStringList> before = Contacts(connection);

    const QByteArray good = testdb::FileBytes(kFixtures + u"/libreoffice-contacts.xls"_s);
    // Guards the truncated case below: if the fixture could not be read, half of nothing would be
    // refused too and the test would prove nothing.
    ASSERT_FALSE(good.isEmpty());
    // The first row is valid and only the second name, at 21 characters, is too long. The import
    // must fail as a whole, so 甲 must not be stored either.
    xls::SheetToWrite longName{
        ExchangeSheetName(), ExchangeHeadings(), {{u"甲"_s}, {QString(21, u'名')}}};
    const std::pair<const char*, QByteArray> made[] = {
        {"truncated workbook", good.left(good.size() / 2)},
        {"truncated xlsx workbook",
         testdb::FileBytes(kFixtures + u"/libreoffice-contacts.xlsx"_s).left(3000)},
        {"text file", QByteArray("姓名,电话\n张三,138\n")},
        {"empty file", QByteArray()},
        {"the database file", testdb::FileBytes(dir.filePath(u"txl.dat"_s))},
        {"a name of 21 characters", xls::WorkbookBytes(longName)},
    };
    // The first two are fixture workbooks and the third path is never created, so it stands for a
    // file that does not exist.
    QStringList paths{kFixtures + u"/xlwt-missing-heading.xls"_s,
                      kFixtures + u"/xlwt-other-sheet.xls"_s, dir.filePath(u"missing.xls"_s)};
    // Each content gets the extension .xls whatever it really is, including the bytes of an .xlsx,
    // so the import cannot rely on the name to refuse it.
    for (const auto& [what, bytes] : made) {
        const QString path = dir.filePath(QString::fromLatin1(what) + u".xls"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        paths.append(path);
    }
    // All nine paths go through one connection, and the contacts are compared after each, so a
    // change is reported under the path that caused it.
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ImportContacts(connection, path));
        EXPECT_EQ(Contacts(connection), before);
    }
}

} // namespace
