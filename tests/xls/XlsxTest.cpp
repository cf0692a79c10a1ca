// Excel 2007 workbooks: every kind of cell the reader must know, the writer's sheet read
// back, and bytes that are no workbook.
#include "xls/SerialDate.h"
#include "xls/Workbook.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kFixtures = QStringLiteral(HZVTXL_XLS_FIXTURES);

QByteArray Fixture(const QString& name)
{
    QFile file(kFixtures + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

using Kind = xls::Cell::Kind;

TEST(XlsxReader, EveryKindOfCell)
{
    QString error;
    const std::optional<xls::Workbook> book =
        xls::ReadXlsxWorkbook(Fixture(u"handmade-parts.xlsx"_s), &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_TRUE(book->date1904);
    ASSERT_EQ(book->sheets.size(), 2u) << "the chart sheet is no worksheet";
    EXPECT_EQ(book->sheets[0].name, u"说明"_s);
    EXPECT_EQ(book->sheets[0].At(0, 0).text, u"这一页不是通讯录"_s);
    const xls::Sheet* sheet = book->FindSheet(u"通讯录"_s);
    ASSERT_NE(sheet, nullptr);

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
        if (c.kind != Kind::Text && c.kind != Kind::Error) {
            EXPECT_EQ(cell.number, c.number);
        }
    }
    EXPECT_EQ(book->DateOf(sheet->At(3, 3)), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(book->DateOf(sheet->At(3, 4)), QDateTime(QDate(1904, 1, 2), QTime(0, 0), Qt::UTC));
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
    sheet.rows = {
        {u"张三😀"_s, u"32"_s, birthday, created, u"第一行\r\n第二行 <&>\"'"_s},
        {u"Li Lei"_s, 3.5, ancient, std::monostate{}, QString()},
        {},
    };
    QString error;
    const QByteArray bytes = xls::XlsxWorkbookBytes(sheet, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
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
    EXPECT_EQ(book->DateOf(s.At(1, 2)), birthday);
    EXPECT_EQ(book->DateOf(s.At(1, 3)), created);
    EXPECT_EQ(s.At(1, 4).text, u"第一行\r\n第二行 <&>\"'"_s);
    EXPECT_EQ(s.At(2, 1).kind, Kind::Number);
    EXPECT_EQ(s.At(2, 1).number, 3.5);
    EXPECT_EQ(s.At(2, 2).text, u"1850-01-01 00:00:00"_s) << "what Excel cannot show as a date";
    EXPECT_EQ(s.At(2, 3).kind, Kind::Empty);
    EXPECT_EQ(s.At(2, 4).kind, Kind::Empty);
}

TEST(XlsxWriter, RefusesWhatExcelCannotHold)
{
    xls::SheetToWrite badName{u"a/b"_s, {u"x"_s}, {}};
    EXPECT_TRUE(xls::XlsxWorkbookBytes(badName).isEmpty());
    xls::SheetToWrite longText{u"s"_s, {u"x"_s}, {{QString(xls::kMaxCellText + 1, u'长')}}};
    QString error;
    EXPECT_TRUE(xls::XlsxWorkbookBytes(longText, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(XlsxReader, BytesThatAreNoWorkbook)
{
    const QByteArray good = Fixture(u"libreoffice-contacts.xlsx"_s);
    ASSERT_TRUE(xls::ReadXlsxWorkbook(good));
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
    const qsizetype at = good.indexOf("xl/worksheets/sheet2.xml") + 40;
    flipped[at] = static_cast<char>(~flipped[at]);
    EXPECT_FALSE(xls::ReadXlsxWorkbook(flipped));
    EXPECT_TRUE(xls::ReadAnyWorkbook(Fixture(u"xlwt-contacts.xls"_s)));
}

} // namespace
