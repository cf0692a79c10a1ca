// Workbooks that other programs wrote (tools/xlsfixtures): their sheets, and cells whose
// kind depends on how each writer stores numbers, formulas and date formats.
#include "xls/Workbook.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = xls::Cell::Kind;

namespace {

// A file that cannot be opened gives nullopt without a recorded failure, so callers have to assert
// the result before they use it. A file that opens but does not parse is reported here, with its
// name and the reader's reason.
std::optional<xls::Workbook> Fixture(const char* name)
{
    QFile file(QStringLiteral(HZVTXL_XLS_FIXTURES) + u'/' + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString error;
    auto workbook = xls::ReadWorkbook(file, &error);
    EXPECT_TRUE(workbook) << name << ": " << error.toStdString();
    return workbook;
}

QStringList SheetNames(const xls::Workbook& workbook)
{
    QStringList names;
    for (const xls::Sheet& sheet : workbook.sheets)
        names.append(sheet.name);
    return names;
}

TEST(Fixtures, ContactSheetsReadWithTheirKindsOfCell)
{
    struct Case {
        const char* file;
        QStringList sheets;
    };
    // SheetJS's file is small enough to live in the compound file's small-block stream.
    const Case cases[] = {
        {"xlwt-contacts.xls", {u"通讯录"_s}},
        {"libreoffice-contacts.xls", {u"说明"_s, u"通讯录"_s}},
        {"sheetjs-contacts.xls", {u"通讯录"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto workbook = Fixture(c.file);
        ASSERT_TRUE(workbook);
        EXPECT_EQ(SheetNames(*workbook), c.sheets);
        EXPECT_FALSE(workbook->date1904);
        const xls::Sheet& sheet = *workbook->FindSheet(u"通讯录"_s);
        // Row 0 holds the headings, so the contacts are rows 1 to 4, which the checks below index.
        ASSERT_EQ(sheet.rows.size(), 5u);
        // Finds the column by its heading in row 0, so the same checks fit files whatever their
        // column order. An unknown heading is recorded as a failure, but a reference still has to
        // be returned, hence the lookup outside the sheet.
        const auto cell = [&](int row, const QString& heading) -> const xls::Cell& {
            for (std::size_t c = 0; c < sheet.rows[0].size(); ++c)
                if (sheet.rows[0][c].text == heading)
                    return sheet.At(row, qsizetype(c));
            ADD_FAILURE() << "no heading " << heading.toStdString();
            return sheet.At(-1, -1);
        };
        EXPECT_EQ(cell(1, u"生日"_s).kind, Kind::Date);
        EXPECT_EQ(workbook->DateOf(cell(1, u"生日"_s)),
                  QDateTime(QDate(1990, 5, 1), QTime(0, 0), Qt::UTC));
        EXPECT_EQ(workbook->DateOf(cell(1, u"创建时间"_s)),
                  QDateTime(QDate(2012, 3, 7), QTime(9, 5, 4), Qt::UTC));
        EXPECT_EQ(workbook->DateOf(cell(2, u"创建时间"_s)),
                  QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC));
        EXPECT_EQ(cell(1, u"电话"_s).kind, Kind::Number);
        // Too large for a 32-bit integer, but a double holds it exactly, so plain equality is
        // right.
        EXPECT_EQ(cell(1, u"电话"_s).number, 13800138000.0);
        EXPECT_EQ(cell(1, u"年龄"_s).number, 32);     // an RK in LibreOffice's file
        EXPECT_EQ(cell(1, u"邮编"_s).number, 100080); // a formula's cached result there
        EXPECT_EQ(cell(1, u"家庭地址"_s).text, u"北京市海淀区\n中关村大街1号"_s);
        // A text here and a number in row 1: the kind belongs to the cell, not to its column.
        EXPECT_EQ(cell(2, u"年龄"_s).text, u"0"_s);
        EXPECT_EQ(cell(4, u"备注"_s).number, 3.5);
        EXPECT_EQ(cell(2, u"生日"_s).kind, Kind::Empty);
    }
}

TEST(Fixtures, LargeSheetsReadEveryRow)
{
    const auto office = Fixture("libreoffice-large.xls");
    ASSERT_TRUE(office);
    const xls::Sheet& a = office->sheets.at(0);
    // One row of headings and 2,000 contacts counted from 0, so row 2000 holds contact 1999.
    ASSERT_EQ(a.rows.size(), 2001u);
    EXPECT_EQ(a.At(2000, 0).text, u"联系人1999"_s);
    EXPECT_EQ(a.At(2000, 24).text, u"第1999位联系人的备注"_s);

    const auto sheetjs = Fixture("sheetjs-large.xls");
    ASSERT_TRUE(sheetjs);
    EXPECT_EQ(SheetNames(*sheetjs), QStringList({u"其他"_s, u"通讯录"_s}));
    const xls::Sheet& b = sheetjs->sheets.at(1);
    ASSERT_EQ(b.rows.size(), 2001u);
    EXPECT_EQ(b.At(1234, 0).text, u"SheetJS联系人1233"_s);
    EXPECT_EQ(b.At(2000, 5).number, 13900001999.0);
}

} // namespace

namespace {

// Everything written to the standard error while `work` runs.
QByteArray StandardErrorOf(const std::function<void()>& work)
{
    // Text still buffered from before would otherwise be flushed into the capture.
    std::fflush(stderr);
    char path[] = "/tmp/hzvtxl-stderr-XXXXXX";
    // mkstemp writes the chosen name over the Xs, so the path has to be a writable array.
    const int capture = mkstemp(path);
    const int saved = dup(2);
    // Redirecting descriptor 2 itself also catches what a C library prints past Qt and the C++
    // streams.
    dup2(capture, 2);
    work();
    // Has to come before the old descriptor is restored, or buffered words would reach the
    // terminal and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // Opened anew because the offset of the capture descriptor stands behind the last byte
    // written.
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    close(capture);
    unlink(path);
    return text;
}

TEST(Fixtures, DamagedContainersAreRefusedWithoutATerminalWord)
{
    // The reader gives its reason to the caller; nothing of the container library's own
    // complaints may reach the terminal of a desktop program.
    QFile file(QStringLiteral(HZVTXL_XLS_FIXTURES) + u"/xlwt-contacts.xls"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const QByteArray printed = StandardErrorOf([&] {
        // Lengths 512, 609, 706 and so on, so the cuts fall at changing offsets. The parse results
        // are ignored: what counts here is the output.
        for (qsizetype length = 512; length < whole.size(); length += 97)
            xls::ReadWorkbook(whole.left(length));
        // The header and the sector tables: every byte turned over once.
        for (qsizetype at = 0; at < std::min<qsizetype>(whole.size(), 1536); ++at) {
            // A fresh copy each time, so exactly one byte differs. Inverting it guarantees a
            // change: 0x00 becomes 0xFF.
            QByteArray damaged = whole;
            damaged[at] = char(~damaged[at]);
            xls::ReadWorkbook(damaged);
        }
    });
    EXPECT_EQ(printed, QByteArray());
}

} // namespace
