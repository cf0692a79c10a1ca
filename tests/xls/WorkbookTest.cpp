/*
 * Checks the workbook writer and reader mostly against each other: a sheet is turned into bytes,
 * read back and compared cell by cell, with headings in row 0 and data from row 1. Refusals are
 * checked on both sides, and must come with a message wherever the caller passes a place for one.
 * Two tests go below the workbook, one damaging the record stream taken out of the compound file,
 * the other converting dates to serial numbers and back. For broken surrogate pairs the .xlsx
 * writer and, where it is installed, Python's xlrd serve as further witnesses.
 */
#include "xls/Workbook.h"
#include "BiffBuilder.h"
#include "xls/BiffReader.h"
#include "xls/CompoundFile.h"
#include "xls/SerialDate.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;
using Kind = xls::Cell::Kind;

namespace {

// Moments are fixed to UTC so that the expected values do not shift with the time zone of the
// machine running the tests.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The value a reader should give back for a written one.
void ExpectCell(const xls::Workbook& workbook, const xls::Cell& cell, const xls::Value& value)
{
    if (std::holds_alternative<std::monostate>(value)) {
        EXPECT_EQ(cell.kind, Kind::Empty);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        // After a round trip an empty text cannot be told from a missing value: both come back as
        // an empty cell.
        if (text->isEmpty()) {
            EXPECT_EQ(cell.kind, Kind::Empty);
        } else {
            EXPECT_EQ(cell.kind, Kind::Text);
            EXPECT_EQ(cell.text, *text);
        }
    } else if (const auto* number = std::get_if<double>(&value)) {
        EXPECT_EQ(cell.kind, Kind::Number);
        // Compared exactly, without a tolerance, so 0.1 and 1e300 must come back as the very same
        // doubles.
        EXPECT_EQ(cell.number, *number);
    } else {
        EXPECT_EQ(cell.kind, Kind::Date);
        EXPECT_EQ(workbook.DateOf(cell), std::get<QDateTime>(value));
    }
}

TEST(Workbook, WrittenValuesReadBackAsTheyWere)
{
    // Exactly kMaxCellText characters, the last one a line break, so a limit off by one or a
    // trimmed end would show.
    const QString longNote = QString(xls::kMaxCellText - 1, u'记') + u'\n';
    xls::SheetToWrite sheet{u"通讯录"_s, {u"文本"_s, u"数"_s, u"日期"_s}, {}};
    // The dates stand on both sides of the leap day that Excel wrongly gives 1900. The 19-digit
    // number is a text because a double could not hold all its digits.
    const std::vector<std::vector<xls::Value>> samples = {
        {u"Li Lei"_s, 13800138000.0, Utc(1900, 1, 1)},
        {u"张三丰"_s, 32.0, Utc(1900, 2, 28, 23, 59, 59)},
        {u"第一行\r\n第二行\n\"引号\" '单引号'"_s, -1.5, Utc(1900, 3, 1)},
        {u"café ÿ"_s, 0.0, Utc(1996, 2, 29, 12, 30, 5)},
        {longNote, std::monostate{}, Utc(2099, 12, 31, 23, 59, 59)},
        {QString(), 1e300, std::monostate{}},
        {u"6222021234567890123"_s, 0.1, Utc(2012, 3, 7, 9, 5, 4)},
    };
    sheet.rows = samples;
    // Enough distinct texts that the shared strings run through many CONTINUE records.
    for (int i = 0; i < 3000; ++i)
        sheet.rows.push_back({u"联系人%1 Contact"_s.arg(i), double(i), std::monostate{}});

    QString error;
    const QByteArray bytes = xls::WorkbookBytes(sheet, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const auto workbook = xls::ReadWorkbook(bytes, &error);
    ASSERT_TRUE(workbook) << error.toStdString();
    ASSERT_EQ(workbook->sheets.size(), 1u);
    const xls::Sheet& read = workbook->sheets[0];
    EXPECT_EQ(read.name, u"通讯录"_s);
    // The headings take a row of their own: 7 samples and 3000 contacts make 3008 rows.
    EXPECT_EQ(read.rows.size(), sheet.rows.size() + 1);
    for (qsizetype c = 0; c < sheet.headings.size(); ++c)
        EXPECT_EQ(read.At(0, c).text, sheet.headings[c]);
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            ExpectCell(*workbook, read.At(qsizetype(r) + 1, qsizetype(c)), sheet.rows[r][c]);
            // Stops at the first bad cell, since one slip in the shared strings could otherwise
            // report thousands. An earlier failed check, such as the sheet name, also ends the
            // loop after its first cell.
            if (testing::Test::HasFailure())
                return;
        }
}

TEST(Workbook, AMomentExcelCannotShowAsADateIsWrittenAsItsText)
{
    // 31 December 1899 lies a day before serial 1, so SerialOf has no number for it and the moment
    // is kept as text. An invalid QDateTime has nothing to show and leaves the cell empty.
    const xls::SheetToWrite sheet{u"S"_s, {u"d"_s}, {{Utc(1899, 12, 31, 8)}, {QDateTime()}}};
    const auto workbook = xls::ReadWorkbook(xls::WorkbookBytes(sheet));
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->sheets[0].At(1, 0).text, u"1899-12-31 08:00:00"_s);
    EXPECT_EQ(workbook->sheets[0].At(2, 0).kind, Kind::Empty);
}

TEST(Workbook, WhatASheetCannotHoldIsRefusedWithNothingWritten)
{
    // The count leaves out the headings row: 65536 data rows make 65537 in all, one more than an
    // .xls sheet holds, while 65535 just fit.
    const auto withRows = [](qsizetype count) {
        xls::SheetToWrite sheet{u"S"_s, {u"h"_s}, {}};
        sheet.rows.assign(count, {1.0});
        return sheet;
    };
    struct Case {
        const char* what;
        xls::SheetToWrite sheet;
    };
    // Each case breaks a single rule, and those about size go just one step over the limit, so a
    // refusal can be traced to that rule.
    const Case cases[] = {
        {"empty name", {QString(), {u"h"_s}, {}}},
        {"name of 32 characters", {QString(32, u'名'), {u"h"_s}, {}}},
        {"name with a slash", {u"a/b"_s, {u"h"_s}, {}}},
        {"name with brackets", {u"[a]"_s, {u"h"_s}, {}}},
        {"name starting with an apostrophe", {u"'a"_s, {u"h"_s}, {}}},
        {"65,536 rows under the headings", withRows(65536)},
        {"257 columns", {u"S"_s, QStringList(257, u"h"_s), {}}},
        {"a text of 32,768 characters", {u"S"_s, {u"h"_s}, {{QString(32768, u'a')}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new buffer for each case: any byte in it afterwards means that writing began before
        // the sheet was fully checked.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(xls::WriteWorkbook(buffer, c.sheet, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(buffer.data().isEmpty());
    }
    QString error;
    EXPECT_TRUE(xls::ReadWorkbook(xls::WorkbookBytes(withRows(65535), &error)))
        << error.toStdString();
    // The longest name allowed, on a sheet with neither headings nor rows, which is still a
    // readable workbook.
    EXPECT_TRUE(xls::ReadWorkbook(xls::WorkbookBytes({QString(31, u'名'), {}, {}})));
}

TEST(Workbook, FilesThatAreNoWorkbookFailCleanly)
{
    const QByteArray good = xls::WorkbookBytes({u"S"_s, {u"姓名"_s}, {{u"张三"_s}, {12.0}}});
    ASSERT_FALSE(good.isEmpty());
    QString error;
    // A well-formed container with an older BOF version inside, so the refusal has to come from
    // the version and not from a damaged file.
    biff::Stream excel95;
    excel95.bof(0x0005, 0x0500).eof();
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("姓名,电话\n张三,138\n")},
        {"compound file without a workbook", *xls::WriteCompoundFile(u"Other"_s, "abc", error)},
        {"Excel 95 workbook", *xls::WriteCompoundFile(u"Book"_s, excel95.data(), error)},
        {"half a workbook", good.left(good.size() / 2)},
        {"the header alone", good.left(512)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The string is shared by the cases; without clearing it, a message left by an earlier one
        // would pass for this one's.
        error.clear();
        EXPECT_FALSE(xls::ReadWorkbook(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Cut anywhere, a workbook either fails or still reads completely.
    for (qsizetype cut = 0; cut < good.size(); cut += 61) {
        // The cut never leaves the whole file, but it may take only bytes the reader can do
        // without. A success must therefore bring both data rows, not a sheet that silently ends
        // early.
        const auto workbook = xls::ReadWorkbook(good.left(cut));
        if (workbook) {
            ASSERT_EQ(workbook->sheets.size(), 1u) << cut;
            EXPECT_EQ(workbook->sheets[0].At(1, 0).text, u"张三"_s) << cut;
            EXPECT_EQ(workbook->sheets[0].At(2, 0).number, 12.0) << cut;
        }
    }
}

TEST(Workbook, DamagedRecordsNeverReadOutsideTheStream)
{
    // Every kind of record this reader knows, including shared strings over CONTINUE.
    xls::SheetToWrite sheet{u"S"_s, {u"姓名"_s, u"n"_s, u"d"_s}, {}};
    // The day runs from 1 to 28, so each date is valid, and the different names fill the shared
    // string table.
    for (int i = 0; i < 400; ++i)
        sheet.rows.push_back({u"名字%1 name"_s.arg(i), double(i) / 3, Utc(2000, 1, 1 + i % 28)});
    QString error;
    const QByteArray file = xls::WorkbookBytes(sheet);
    // The damage is done to the stream inside the container, so it reaches the record parser
    // instead of being stopped at the compound file's own structures.
    const std::optional<QByteArray> stream = xls::ReadCompoundStream(file, u"Workbook"_s, error);
    ASSERT_TRUE(stream);
    // Seeded, so a failure can be replayed: bytes overwritten at random places, and the
    // stream cut short. Each parse either fails or gives some workbook; none may crash
    // (the sanitizer builds check the reads).
    std::mt19937 random(20261222);
    for (int round = 0; round < 1000; ++round) {
        // Starts from the undamaged stream each round, so changes do not pile up.
        QByteArray damaged = *stream;
        const int changes = 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i)
            damaged[qsizetype(random() % damaged.size())] = char(random() & 0xFF);
        // One round in four is also cut, to any length from nothing to one byte short. The cut
        // comes after the overwriting, so some changed bytes may go with it.
        if (round % 4 == 0)
            damaged.truncate(qsizetype(random() % damaged.size()));
        QString why;
        if (!xls::ParseBiffStream(damaged, why)) {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

// Half a surrogate pair is no character: it is written as U+FFFD wherever a text goes
// (sheet name, headings, shared strings long enough for CONTINUE records), so our reader and
// xlrd both read the file; whole pairs stay as they are. The .xlsx writer does the same.
TEST(Workbook, HalfASurrogatePairIsWrittenAsTheReplacementCharacter)
{
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    const QString pair = high + low; // U+1F600
    const QString r(QChar::ReplacementCharacter);
    // A half counts as lone by its neighbour: in high, high, low the first is replaced and the
    // other two form a pair, while low followed by high is two lone halves.
    const struct {
        QString written;
        QString read;
    } texts[] = {
        {u"张"_s + high, u"张"_s + r},
        {low + u"a"_s, r + u"a"_s},
        {low + high, r + r},
        {high + high + low, r + pair},
        {pair + u"x"_s + low, pair + u"x"_s + r},
        // Past one record, so the string is continued in the middle of the text.
        {QString(5000, u'长') + high + u"尾"_s, QString(5000, u'长') + r + u"尾"_s},
    };
    xls::SheetToWrite sheet{u"表"_s + low, {u"姓名"_s + high}, {}};
    for (const auto& t : texts)
        sheet.rows.push_back({t.written});
    QString error;
    const QByteArray bytes = xls::WorkbookBytes(sheet, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const auto workbook = xls::ReadWorkbook(bytes, &error);
    ASSERT_TRUE(workbook) << error.toStdString();
    const xls::Sheet& read = workbook->sheets.at(0);
    EXPECT_EQ(read.name, u"表"_s + r);
    EXPECT_EQ(read.At(0, 0).text, u"姓名"_s + r);
    // Column 0 from top to bottom, heading first, for comparison with both the .xlsx reading and
    // xlrd's.
    QStringList expected{u"姓名"_s + r};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(read.At(qsizetype(i) + 1, 0).text, texts[i].read) << i;
        expected.append(texts[i].read);
    }
    // The .xlsx writer the same, where UTF-8 would otherwise get a '?'.
    const auto xlsx = xls::ReadXlsxWorkbook(xls::XlsxWorkbookBytes(sheet, &error), &error);
    ASSERT_TRUE(xlsx) << error.toStdString();
    EXPECT_EQ(xlsx->sheets.at(0).name, u"表"_s + r);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(xlsx->sheets.at(0).At(i, 0).text, expected[i]) << i;

    // Asked only after the checks on our own readers, so a machine without xlrd still runs those
    // before the test is marked as skipped.
    QProcess probe;
    probe.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import xlrd"_s});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3 with xlrd is not installed (apt-get install python3-xlrd)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(u"halves.xls"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes what QFile has buffered, so the Python process finds the complete file.
    file.close();
    QProcess python;
    // Prints the sheet name and column 0 as UTF-8 bytes, whatever the locale. Encoding fails on a
    // lone surrogate, so one left in the file would show as a non-zero exit code. None of the
    // texts holds a line break, so the output can be split at them.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
out = [sheet.name] + [sheet.cell_value(r, 0) for r in range(sheet.nrows)]
sys.stdout.buffer.write("\n".join(out).encode("utf-8"))
)"_s,
                                         file.fileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n'),
              QStringList{u"表"_s + r} + expected);
}

TEST(Workbook, ReadsFromADeviceAndWritesToOne)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(xls::WriteWorkbook(buffer, {u"表"_s, {u"a"_s}, {{u"b"_s}}}));
    // Writing leaves the position at the end, where nothing is left to read.
    buffer.seek(0);
    const auto workbook = xls::ReadWorkbook(buffer);
    ASSERT_TRUE(workbook);
    EXPECT_EQ(workbook->sheets[0].At(1, 0).text, u"b"_s);
    // A device that was never opened must be refused in both directions.
    QBuffer closed;
    EXPECT_FALSE(xls::ReadWorkbook(closed));
    EXPECT_FALSE(xls::WriteWorkbook(closed, {u"表"_s, {u"a"_s}, {}}));
}

TEST(SerialDate, TheTwoDateSystemsAndThePhantomLeapDay)
{
    struct Case {
        QDateTime moment;
        double serial;
    };
    // These hold both ways. Serial 59 is 28 February and 61 is 1 March 1900, as 60 belongs to a 29
    // February that never was; half a day is 0.5.
    const Case cases[] = {
        {Utc(1900, 1, 1), 1},       {Utc(1900, 2, 28), 59},
        {Utc(1900, 3, 1), 61},      {Utc(1996, 2, 29, 12), 35124.5},
        {Utc(2099, 12, 31), 73050}, {Utc(9999, 12, 31), 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xls::SerialOf(c.moment), c.serial) << c.serial;
        EXPECT_EQ(xls::MomentOf(c.serial, false), c.moment) << c.serial;
    }
    EXPECT_FALSE(xls::SerialOf(Utc(1899, 12, 31)));
    // Serial 60 falls back to 28 February, the day 59 also gives, so it cannot be turned back and
    // stays out of the table.
    EXPECT_EQ(xls::MomentOf(60, false), Utc(1900, 2, 28));
    EXPECT_EQ(xls::MomentOf(0, true), Utc(1904, 1, 1));
    // The 1904 system starts 1462 days later, so 33662.5 there is the same moment as 35124.5 here.
    EXPECT_EQ(xls::MomentOf(35124.5 - 1462, true), Utc(1996, 2, 29, 12));
    // A fraction a hair below midnight is the next day, not 24:00:00.
    EXPECT_EQ(xls::MomentOf(35124.9999999, false), Utc(1996, 3, 1));
    // 9:05:04 is 32400 + 300 + 4 = 32704 seconds. The fraction is not exact in binary, so cutting
    // instead of rounding could lose a second.
    EXPECT_EQ(xls::MomentOf(35124 + 32704.0 / 86400, false), Utc(1996, 2, 29, 9, 5, 4));
    EXPECT_FALSE(xls::MomentOf(-1, false).isValid());
    // One day past 31 December 9999, the last in the table.
    EXPECT_FALSE(xls::MomentOf(2958466, false).isValid());
    // NaN compares false with everything, so a range check that only looks for too small or too
    // large would let it through.
    EXPECT_FALSE(xls::MomentOf(std::nan(""), false).isValid());
}

} // namespace
