// CSV files in the dialects spreadsheets and mail programs write: encodings, separators,
// quoting; the writer's file read back.
#include "csv/Csv.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Rows = std::vector<QStringList>;

QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

TEST(CsvText, EveryEncodingAProgramWrites)
{
    const QString text = u"姓名,备注\r\n张三,😀\r\n"_s;
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-8", text.toUtf8()},
        {"UTF-16 little-endian", Utf16(text, true)},
        {"UTF-16 big-endian", Utf16(text, false)},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(csv::DecodeText(bytes), text) << what;
    // A damaged UTF-16 file: a surrogate without its partner reads as U+FFFD, a text UTF-8
    // holds, so the file the program writes from it reads back the same.
    const QByteArray lone("\xFF\xFE"
                          "a\0\x00\xD8"
                          "b\0",
                          8);
    EXPECT_EQ(csv::DecodeText(lone), u"a\uFFFDb"_s);
    // GBK: not valid UTF-8, as a Chinese Windows program writes it.
    EXPECT_EQ(csv::DecodeText("\xD0\xD5\xC3\xFB,\xB1\xB8\xD7\xA2\r\n"), u"姓名,备注\r\n"_s);
}

TEST(CsvText, TheEncodingIsJudgedOnTheWholeFile)
{
    const QByteArray heading = u"姓名,备注\r\n"_s.toUtf8();
    const QByteArray gbkRow = "\xD5\xC5\xC8\xFD,\xB1\xB8\xD7\xA2\r\n"; // 张三,备注
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
        int replaced;
    } cases[] = {
        // One damaged sequence in a UTF-8 file read it all as GB18030 before.
        {"a cut UTF-8 sequence", heading + "\xE5\xBC\xA0\xE4\xB8,\xE5\xA5\xBD\r\n",
         u"姓名,备注\r\n张\uFFFD,好\r\n"_s, 1},
        {"a stray byte among Latin letters", heading + "Caf\xE9s,ok\r\n",
         u"姓名,备注\r\nCaf\uFFFDs,ok\r\n"_s, 1},
        {"stray continuation bytes make one",
         heading + "a\x80\x80\x80"
                   "b,\r\n",
         u"姓名,备注\r\na\uFFFDb,\r\n"_s, 1},
        // A GBK row that a Windows program added to a UTF-8 file.
        {"a GBK row in a UTF-8 file", heading + gbkRow, u"姓名,备注\r\n张三,备注\r\n"_s, 0},
        {"a GBK row after the mark", "\xEF\xBB\xBF" + heading + gbkRow,
         u"姓名,备注\r\n张三,备注\r\n"_s, 0},
        // A GBK file stays GBK, a bad byte in it counted as well.
        {"GBK", "\xD0\xD5\xC3\xFB\r\n" + gbkRow, u"姓名\r\n张三,备注\r\n"_s, 0},
        {"GBK with a bad byte", "\xD0\xD5\xC3\xFB\r\n" + gbkRow + "\x80\r\n",
         u"姓名\r\n张三,备注\r\n\uFFFD\r\n"_s, 1},
    };
    for (const auto& c : cases) {
        int replaced = -1;
        EXPECT_EQ(csv::DecodeText(c.bytes, &replaced), c.text) << c.what;
        EXPECT_EQ(replaced, c.replaced) << c.what;
        EXPECT_EQ(csv::ReadTable(c.bytes).replaced, c.replaced) << c.what;
    }
}

TEST(CsvSeparator, TheOneTheFirstRecordHoldsMost)
{
    const std::pair<const char16_t*, char16_t> cases[] = {
        {u"a,b,c\nx;y", u','}, {u"a;b;c\n1,2,3,4,5", u';'},
        {u"a\tb\tc", u'\t'},   {u"\"a;b;c\",d", u','},
        {u"single", u','},     {u"a;b,c;d", u';'},
        {u"", u','},
    };
    for (const auto& [text, separator] : cases)
        EXPECT_EQ(csv::DetectSeparator(QString::fromUtf16(text)), QChar(separator))
            << QString::fromUtf16(text).toStdString();
}

TEST(CsvRows, QuotingAsRfc4180AndItsDialects)
{
    const struct {
        const char* what;
        const char16_t* text;
        Rows rows;
    } cases[] = {
        {"plain", u"a,b\r\nc,d\r\n", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"LF and CR ends", u"a\nb\rc", {{u"a"_s}, {u"b"_s}, {u"c"_s}}},
        {"quoted separators and breaks",
         u"\"a,b\",\"line1\r\nline2\"\n",
         {{u"a,b"_s, u"line1\r\nline2"_s}}},
        {"doubled quotes", u"\"say \"\"hi\"\"\",x", {{u"say \"hi\""_s, u"x"_s}}},
        {"a quote inside an unquoted field", u"5\" disk,b", {{u"5\" disk"_s, u"b"_s}}},
        {"empty fields kept", u"a,,c,\n", {{u"a"_s, QString(), u"c"_s, QString()}}},
        {"blank lines left out", u"a\n\n,,\n\"\"\nb", {{u"a"_s}, {u"b"_s}}},
        {"a quote left open", u"a,\"open\nrest", {{u"a"_s, u"open\nrest"_s}}},
        {"text after a closing quote", u"\"ab\"cd,e", {{u"abcd"_s, u"e"_s}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv::ParseRows(QString::fromUtf16(c.text), u','), c.rows) << c.what;
    EXPECT_EQ(csv::ParseRows(u"a;\"b;c\"\n"_s, u';'), (Rows{{u"a"_s, u"b;c"_s}}));
}

TEST(CsvWriter, Utf8WithItsMarkCrlfAndQuotesWhereNeeded)
{
    // The first row decides the separator: its semicolons and tabs must not count.
    const Rows rows{{u"姓名;电话;手机"_s, u"备注\t"_s},
                    {u"张三"_s, u"第一行\n第二行, \"引号\""_s},
                    {u" padded "_s, u"😀"_s, QString()}};
    const QByteArray bytes = csv::WriteTable(rows);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"\xE5\xA7\x93\xE5\x90\x8D;"));
    EXPECT_TRUE(bytes.contains("\"\xE7\xAC\xAC")); // the note is quoted
    EXPECT_TRUE(bytes.contains("\" padded \","));
    EXPECT_TRUE(bytes.endsWith(",\r\n"));
    const csv::Table table = csv::ReadTable(bytes);
    EXPECT_EQ(table.separator, QChar(u','));
    EXPECT_EQ(table.rows, rows);
    // A text that begins with a byte order mark keeps it, though it comes first in the file.
    const Rows mark{{u"\uFEFF名"_s}};
    EXPECT_EQ(csv::ReadTable(csv::WriteTable(mark)).rows, mark);
}

// A field a spreadsheet would run as a formula is written after a quote ' and quoted; our
// import strips exactly that quote, so every field reads back as it was.
TEST(CsvWriter, FormulaStartsAreGuardedAndReadBackAsTheyWere)
{
    const struct {
        const char16_t* field;
        QByteArrayView written;
    } cases[] = {
        {u"=HYPERLINK(\"http://x\",\"me\")", R"x("'=HYPERLINK(""http://x"",""me"")")x"},
        {u"+86 138 0013 8000", R"x("'+86 138 0013 8000")x"},
        {u"-", R"x("'-")x"},
        {u"@SUM(A1)", R"x("'@SUM(A1)")x"},
        {u"\tx", "\"'\tx\""},
        {u"\r=1", "\"'\r=1\""},
        // A quote of its own before a formula start is guarded too, so one quote is stripped.
        {u"'=1", R"x("''=1")x"},
        {u"''-", R"x("'''-")x"},
        // A quote before anything else is no guard, and is kept.
        {u"'Tis", "'Tis"},
        {u"'", "'"},
        {u"a=b", "a=b"},
        {u"138-0013", "138-0013"},
        {u" =1", R"x(" =1")x"},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        SCOPED_TRACE(field.toStdString());
        const QByteArray bytes = csv::WriteTable({{field, u"b"_s}});
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + c.written.toByteArray() + ",b\r\n");
        const csv::Table table = csv::ReadTable(bytes);
        ASSERT_EQ(table.rows.size(), 1u);
        ASSERT_EQ(table.rows[0].size(), 2);
        EXPECT_EQ(csv::Unguarded(table.rows[0][0]), field);
    }
}

} // namespace
