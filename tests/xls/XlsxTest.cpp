// Excel 2007 workbooks: every kind of cell the reader must know, the writer's sheet read
// back, and bytes that are no workbook.
#include "xls/SerialDate.h"
#include "xls/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

const QString kFixtures = QStringLiteral(HZVTXL_XLS_FIXTURES);

// A file that cannot be opened is recorded as a failure with its name, and the caller gets empty
// bytes, which the reader refuses in turn.
QByteArray Fixture(const QString& name)
{
    QFile file(kFixtures + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

using Kind = xls::Cell::Kind;

// A workbook of one sheet "s" with this sheet part and shared strings part, zipped by
// minizip as a writer would.
QByteArray BookOf(
    const QByteArray& sheet,
    const QByteArray& strings = QByteArray("<sst xmlns=\"http://schemas.openxmlformats.org/"
                                           "spreadsheetml/2006/main\"><si><t>共享</t></si></sst>"))
{
    // The smallest set of parts these tests need. The sheet list names rId1, the relationships
    // lead from there to worksheets/sheet1.xml, relative to xl/, and rId2 leads to the shared
    // strings. There is no styles part and no content types part, so the reader has to manage
    // without both. A cell of type s with the value 0 refers to the one default string.
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"http://schemas."
         "openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
         "<Relationship Id=\"rId2\" Target=\"sharedStrings.xml\" Type=\"http://schemas."
         "openxmlformats.org/officeDocument/2006/relationships/sharedStrings\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", strings},
    };
    // minizip is given a path here, so the book takes a detour over the disk. The directory is
    // removed when the function returns, after the bytes have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, without which the file is no zip, so it has to happen
    // before the file is read back.
    zipClose(zip, nullptr);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A sheet part whose sheetData holds these rows.
QByteArray SheetOf(const QByteArray& rows)
{
    // The rows go in as they are, without escaping or checking, so that a test can put malformed
    // XML between sound tags. Cases that need another encoding, another root or prefixed names
    // spell out the whole part themselves.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Puts the little-endian byte order mark in front of the code units. utf16() gives them in the
// byte order of the machine, so the mark fits on a little-endian one. The length counts units of
// two bytes, not characters: one outside the basic plane takes four bytes.
QByteArray Utf16Of(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

TEST(XlsxReader, EveryKindOfCell)
{
    QString error;
    const std::optional<xls::Workbook> book =
        xls::ReadXlsxWorkbook(Fixture(u"handmade-parts.xlsx"_s), &error);
    ASSERT_TRUE(book) << error.toStdString();
    // Has to hold for the dates below: the same serial numbers would mean days four years earlier
    // in the 1900 system.
    EXPECT_TRUE(book->date1904);
    ASSERT_EQ(book->sheets.size(), 2u) << "the chart sheet is no worksheet";
    EXPECT_EQ(book->sheets[0].name, u"说明"_s);
    EXPECT_EQ(book->sheets[0].At(0, 0).text, u"这一页不是通讯录"_s);
    const xls::Sheet* sheet = book->FindSheet(u"通讯录"_s);
    ASSERT_NE(sheet, nullptr);

    // Rows and columns count from 0, so cell A1 is {0, 0}. The list covers rows and cells that
    // carry no reference of their own and take the place after the one before, as well as a gap
    // where a row is missing.
    const struct {
        int row, column;
        Kind kind;
        const char16_t* text;
        double number;
    } cells[] = {
        {0, 0, Kind::Text, u"姓名", 0},
        {0, 1, Kind::Text, u"备注", 0},  // an inline string
        {0, 2, Kind::Text, u"数字", 0},  // no r: after the one before
        {1, 0, Kind::Empty, u"", 0},     // row 2 is missing
        {2, 0, Kind::Text, u"张三 ", 0}, // rich text, phonetic run left out
        {2, 1, Kind::Text, u"第一行\r\n第二行", 0},
        {2, 2, Kind::Number, u"", 2},  // a formula's cached number
        {2, 3, Kind::Text, u"ab", 0},  // a formula's cached text
        {3, 0, Kind::Boolean, u"", 1}, // a row without r follows the one before
        {3, 1, Kind::Error, u"", 0},
        {3, 3, Kind::Date, u"", 0}, // built-in format 14
        {3, 4, Kind::Date, u"", 1}, // a custom date format
        {3, 5, Kind::Number, u"", 13800138000},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        const xls::Cell& cell = sheet->At(c.row, c.column);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.text, QString::fromUtf16(c.text));
        // For texts and errors the table holds a 0 that is not compared. An empty cell has to give
        // the number 0 and a true boolean the number 1.
        if (c.kind != Kind::Text && c.kind != Kind::Error) {
            EXPECT_EQ(cell.number, c.number);
        }
    }
    // In the 1904 system serial 0 is 1 January 1904 and serial 1 the day after; these are the two
    // numbers checked in the table.
    EXPECT_EQ(book->DateOf(sheet->At(3, 3)), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(book->DateOf(sheet->At(3, 4)), QDateTime(QDate(1904, 1, 2), QTime(0, 0), Qt::UTC));
    // Left out of the table and compared by its moment instead, because its serial number would
    // depend on the date system of the book.
    const xls::Cell& iso = sheet->At(3, 2);
    ASSERT_EQ(iso.kind, Kind::Date);
    EXPECT_EQ(book->DateOf(iso), QDateTime(QDate(2012, 3, 5), QTime(9, 5, 4), Qt::UTC));
}

TEST(XlsxWriter, TheSheetComesBackAsWritten)
{
    xls::SheetToWrite sheet;
    sheet.name = u"通讯录"_s;
    sheet.headings = {u"姓名"_s, u"年龄"_s, u"生日"_s, u"创建时间"_s, u"备注"_s};
    const QDateTime birthday(QDate(1990, 2, 28), QTime(0, 0), Qt::UTC);
    const QDateTime created(QDate(2012, 3, 7), QTime(9, 5, 4), Qt::UTC);
    const QDateTime ancient(QDate(1850, 1, 1), QTime(0, 0), Qt::UTC);
    // The first row holds what is easily changed on the way: a character of two UTF-16 units,
    // digits that are a text, a line break, and the characters XML reserves. The second has a date
    // before 1900, a value not set and an empty text. The third has no cells at all and must not
    // make the writing fail.
    sheet.rows = {
        {u"张三😀"_s, u"32"_s, birthday, created, u"第一行\r\n第二行 <&>\"'"_s},
        {u"Li Lei"_s, 3.5, ancient, std::monostate{}, QString()},
        {},
    };
    QString error;
    const QByteArray bytes = xls::XlsxWorkbookBytes(sheet, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    // Just the bytes are passed, no name or format, so this also checks that the kind of workbook
    // is recognised from its content.
    const std::optional<xls::Workbook> book = xls::ReadAnyWorkbook(bytes, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_FALSE(book->date1904);
    ASSERT_EQ(book->sheets.size(), 1u);
    const xls::Sheet& s = book->sheets[0];
    EXPECT_EQ(s.name, u"通讯录"_s);
    for (int c = 0; c < sheet.headings.size(); ++c)
        EXPECT_EQ(s.At(0, c).text, sheet.headings[c]);
    EXPECT_EQ(s.At(1, 0).text, u"张三😀"_s);
    EXPECT_EQ(s.At(1, 1).kind, Kind::Text) << "a text stays a text";
    // The dates return as equal moments, which needs more than the right serial number: without a
    // date format on the cell the reader would see a plain number.
    EXPECT_EQ(book->DateOf(s.At(1, 2)), birthday);
    EXPECT_EQ(book->DateOf(s.At(1, 3)), created);
    // An XML reader turns a plain CR LF into a single LF. The text comes back whole only if the
    // writer put the CR down in an escaped form.
    EXPECT_EQ(s.At(1, 4).text, u"第一行\r\n第二行 <&>\"'"_s);
    EXPECT_EQ(s.At(2, 1).kind, Kind::Number);
    EXPECT_EQ(s.At(2, 1).number, 3.5);
    // 1850 lies before serial 1, the first day of the 1900 system, so the moment is written as
    // text, in the same form as in an .xls workbook.
    EXPECT_EQ(s.At(2, 2).text, u"1850-01-01 00:00:00"_s) << "what Excel cannot show as a date";
    // A value not set and an empty text both come back as empty cells; the difference between them
    // is not kept.
    EXPECT_EQ(s.At(2, 3).kind, Kind::Empty);
    EXPECT_EQ(s.At(2, 4).kind, Kind::Empty);
}

TEST(XlsxWriter, RefusesWhatExcelCannotHold)
{
    // No error pointer is passed here: the reason is optional, and the empty result alone tells of
    // the refusal.
    xls::SheetToWrite badName{u"a/b"_s, {u"x"_s}, {}};
    EXPECT_TRUE(xls::XlsxWorkbookBytes(badName).isEmpty());
    // One character over the limit. The text must be refused rather than shortened, since a cut
    // would lose data unnoticed.
    xls::SheetToWrite longText{u"s"_s, {u"x"_s}, {{QString(xls::kMaxCellText + 1, u'长')}}};
    QString error;
    EXPECT_TRUE(xls::XlsxWorkbookBytes(longText, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(XlsxReader, BytesThatAreNoWorkbook)
{
    const QByteArray good = Fixture(u"libreoffice-contacts.xlsx"_s);
    // The whole file has to be readable first, or the refusals of its shortened copies would prove
    // nothing.
    ASSERT_TRUE(xls::ReadXlsxWorkbook(good));
    // The second case starts like a zip but holds none. Taking off 10 bytes damages the record at
    // the very end that leads to the central directory, though the data of the parts is still
    // there. The last case is a sound workbook of the older format, which this reader has to
    // refuse although ReadAnyWorkbook accepts it below.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("PK\x03\x04 not really"),
        good.left(good.size() / 2), // no central directory
        good.left(good.size() - 10),
        Fixture(u"xlwt-contacts.xls"_s),
    };
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(xls::ReadXlsxWorkbook(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A damaged part fails its checksum: the workbook is refused, not read half.
    QByteArray flipped = good;
    // The first match is the name in the part's local header, ahead of its data; the central
    // directory with the second mention comes last. The name has 24 characters, so the changed
    // byte lies 16 bytes behind its end.
    const qsizetype at = good.indexOf("xl/worksheets/sheet2.xml") + 40;
    flipped[at] = static_cast<char>(~flipped[at]);
    EXPECT_FALSE(xls::ReadXlsxWorkbook(flipped));
    EXPECT_TRUE(xls::ReadAnyWorkbook(Fixture(u"xlwt-contacts.xls"_s)));
}

// What XML allows in a sheet, in the forms writers use and in rarer ones that the full XML
// reader takes over (another encoding, names outside ASCII).
TEST(XlsxReader, SheetXmlInEveryForm)
{
    // Each case is a complete sheet part whose first cell is compared, so the expected values
    // belong to A1 even where the XML gives no reference. In the case of the character references,
    // 0x4E2D and 20013 are the same number and give the same character twice. In the attributes,
    // 49, 65 and 83 stand for 1, A and S, so the cell is an inline string at A1 only if attribute
    // values are decoded before they are interpreted.
    const struct {
        const char* what;
        QByteArray sheet;
        Kind kind;
        const char16_t* text;
        double number;
    } cases[] = {
        {"shared string", SheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
         Kind::Text, u"共享", 0},
        {"references",
         SheetOf("<row><c t=\"inlineStr\"><is><t>&lt;&#x4E2D;&#20013;&amp;&quot;&apos;&gt;&#x1F600;"
                 "</t></is></c></row>"),
         Kind::Text, u"<中中&\"'>😀", 0},
        {"CDATA", SheetOf("<row><c t=\"inlineStr\"><is><t><![CDATA[a<b&c]]></t></is></c></row>"),
         Kind::Text, u"a<b&c", 0},
        {"line ends as XML reads them",
         SheetOf("<row><c t=\"inlineStr\"><is><t>a\r\nb\rc&#13;&#10;d_x000D_</t></is></c></row>"),
         Kind::Text, u"a\nb\nc\r\nd\r", 0},
        {"comments and instructions in a value",
         SheetOf("<row><c><!-- c --><?pi x?><v>4<!-- z -->2</v></c></row>"), Kind::Number, u"", 42},
        {"references in attributes",
         SheetOf(
             "<row r=\"&#49;\"><c r=\"&#65;1\" t=\"inline&#83;tr\"><is><t>x</t></is></c></row>"),
         Kind::Text, u"x", 0},
        {"prefixed names",
         "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>前缀</x:t>"
         "</x:is></x:c></x:row></x:sheetData></x:worksheet>",
         Kind::Text, u"前缀", 0},
        {"a formula's cached text",
         SheetOf("<row><c t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c></row>"), Kind::Text, u"ab",
         0},
        {"UTF-16",
         Utf16Of("<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet><sheetData><row><c "
                 "t=\"inlineStr\"><is><t>十六</t></is></c></row></sheetData></worksheet>"),
         Kind::Text, u"十六", 0},
        {"ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row><c "
         "t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row></sheetData></worksheet>",
         Kind::Text, u"café", 0},
        {"an element named in Chinese",
         SheetOf("<row><c t=\"inlineStr\"><is><t>x</t></is><备注/></c></row>"), Kind::Text, u"x",
         0},
        {"an empty part", QByteArray(), Kind::Empty, u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The default shared strings go along with each sheet, though just the first case refers
        // to them.
        const std::optional<xls::Workbook> book = xls::ReadXlsxWorkbook(BookOf(c.sheet), &error);
        ASSERT_TRUE(book) << error.toStdString();
        // Also holds for the empty part: the sheet is still listed, just without cells. Empty is
        // accepted, while the malformed parts of the next test are refused.
        ASSERT_EQ(book->sheets.size(), 1u);
        const xls::Cell& cell = book->sheets[0].At(0, 0);
        EXPECT_EQ(cell.kind, c.kind);
        // The case of the line ends shows the order of steps. The raw CR LF and the raw CR each
        // become one LF, but a CR written as a character reference stays, and so does the one
        // spelled _x000D_, which is decoded after the XML has been read.
        EXPECT_EQ(cell.text, QString::fromUtf16(c.text));
        EXPECT_EQ(cell.number, c.number);
    }
}

// A part that is not well-formed XML refuses the whole workbook: nothing is read in part.
TEST(XlsxReader, RefusesASheetThatIsNoWellFormedXml)
{
    // Several of these have a complete cell before the fault, and some break off or go wrong after
    // the last row, so the reader has to follow the part to its end before it may report success.
    // Cutting 12 bytes removes exactly the closing worksheet tag; the rows in front of it are
    // whole.
    const struct {
        const char* what;
        QByteArray sheet;
        QByteArray strings;
    } cases[] = {
        {"tags that do not match", SheetOf("<row><c><v>1</v></row>"), {}},
        {"an unknown entity",
         SheetOf("<row><c t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>"),
         {}},
        {"a reference to no character", SheetOf("<row><c><v>&#1;</v></c></row>"), {}},
        {"a reference to a surrogate", SheetOf("<row><c><v>&#xD800;</v></c></row>"), {}},
        {"a reference without its end", SheetOf("<row><c><v>&amp</v></c></row>"), {}},
        {"a control character", SheetOf("<row><c><v>1\x01</v></c></row>"), {}},
        {"bytes that are no UTF-8",
         SheetOf("<row><c t=\"inlineStr\"><is><t>\xFF</t></is></c></row>"),
         {}},
        {"a sheet cut short", SheetOf("<row><c><v>1</v></c></row>").chopped(12), {}},
        {"text after the root", SheetOf("") + "x", {}},
        {"a second root", SheetOf("") + "<worksheet/>", {}},
        {"an attribute twice", SheetOf("<row><c r=\"A1\" r=\"B1\"><v>1</v></c></row>"), {}},
        {"an attribute without quotes", SheetOf("<row><c r=A1><v>1</v></c></row>"), {}},
        {"]]> in text", SheetOf("<row><c><v>1]]>2</v></c></row>"), {}},
        {"a prefix never declared", SheetOf("<x:row><c><v>1</v></c></x:row>"), {}},
        {"-- in a comment", SheetOf("<row><!-- a -- b --><c><v>1</v></c></row>"), {}},
        {"a declaration inside", SheetOf("<?xml version=\"1.0\"?><row/>"), {}},
        {"a < in an attribute", SheetOf("<row><c r=\"<\"><v>1</v></c></row>"), {}},
        {"damaged shared strings", SheetOf(""), "<sst><si><t>a</t></si><si><t>b</sst>"},
        {"shared strings cut short", SheetOf(""), "<sst><si><t>a</t></si><si><t>b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // An empty strings field means the default part, so a refusal there is due to the sheet.
        // The last two cases turn this round: their sheet is sound and has no cells, so the book
        // must be refused for its shared strings even though no cell uses them.
        const QByteArray book = c.strings.isEmpty() ? BookOf(c.sheet) : BookOf(c.sheet, c.strings);
        EXPECT_FALSE(xls::ReadXlsxWorkbook(book, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// QXmlStreamReader compares each attribute with all before it: this row would keep it busy
// for half a minute, a few megabytes more for hours.
TEST(XlsxReader, RefusesATagWithTooManyAttributes)
{
    QByteArray row = "<row";
    // The names a0 to a99999 all differ and the tag is well-formed, so the refusal has to come
    // from a limit and not from the rule against repeated attributes. Comparing them in pairs
    // would take about five billion steps.
    for (int i = 0; i < 100'000; ++i)
        row += " a" + QByteArray::number(i) + "=\"1\"";
    row += "/>";
    QString error;
    EXPECT_FALSE(xls::ReadXlsxWorkbook(BookOf(SheetOf(row)), &error));
    EXPECT_FALSE(error.isEmpty());

    // Each prefixed name is looked up among all the declarations in force: 200,000 of these
    // nested would take it a minute.
    QByteArray nested;
    // Each level declares two prefixes, one new and x once more, so 4,000 declarations are in
    // force at the innermost row. No tag has many attributes, so a limit per tag does not catch
    // this; the declarations have to be counted across the open elements.
    for (int i = 0; i < 2000; ++i)
        nested += "<x:row xmlns:p" + QByteArray::number(i) + "=\"u\" xmlns:x=\"v\">";
    // As many end tags as start tags, so the nesting itself is sound XML and gives no other reason
    // to refuse it.
    for (int i = 0; i < 2000; ++i)
        nested += "</x:row>";
    // Empties the reason of the first refusal, which would otherwise pass for one given here.
    error.clear();
    EXPECT_FALSE(xls::ReadXlsxWorkbook(BookOf(SheetOf(nested)), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A shared strings part that fails its checksum: the texts of the cells would be lost.
TEST(XlsxReader, RefusesDamagedSharedStrings)
{
    const QByteArray good = Fixture(u"libreoffice-contacts.xlsx"_s);
    QByteArray flipped = good;
    // The name has 20 characters, so this is the byte 20 places behind its end in the part's local
    // entry.
    const qsizetype at = good.indexOf("xl/sharedStrings.xml") + 40;
    // A name that is not found gives -1 and so 39, which fails here instead of changing a byte of
    // some other part.
    ASSERT_GT(at, 40);
    flipped[at] = static_cast<char>(~flipped[at]);
    QString error;
    // The sheets themselves are untouched. A reader that went on without the strings would deliver
    // cells with their texts missing, so the whole workbook is refused with a reason.
    EXPECT_FALSE(xls::ReadXlsxWorkbook(flipped, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
