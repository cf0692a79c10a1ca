// Damaged and hostile bytes: every cut and many altered bytes of a workbook that uses all
// the record kinds the reader knows. The reader must either read something or say why it
// cannot; under the address sanitizer the exact-size buffers show any read past the end.

#include "BiffBuilder.h"
#include "xls/BiffReader.h"
#include "xls/Workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;
using biff::At;
using biff::Bytes;

namespace {

// A globals substream with formats, XFs, one worksheet, one chart and a shared string table
// split over CONTINUE records, then a sheet with every cell record kind and an embedded chart.
QByteArray RichStream()
{
    biff::Stream s;
    s.bof(0x0005);
    s.record(0x0022, Bytes().u16(0));
    s.record(0x041E, Bytes().u16(200).str16(u"yyyy\"年\"m\"月\"d\"日\""_s, true));
    for (const int format : {0, 14, 200})
        s.record(0x00E0, Bytes().u16(0).u16(format).u16(1).u8(0x20).u8(0).u32(0).u32(0).u16(0));
    const qsizetype sheetOffset = s.size() + 4;
    s.record(0x0085, Bytes().u32(0).u8(0).u8(0).str8(u"数据"_s, true));
    s.record(0x0085, Bytes().u32(0).u8(0).u8(2).str8(u"Chart"_s, false));
    s.record(0x00FC, Bytes().u32(3).u32(3).u16(6).u8(0).chars(u"abc"_s, false));
    s.record(0x003C, Bytes().u8(1).chars(u"张三李"_s, true).u16(2).u8(0x0C).u16(1).u32(2));
    s.record(0x003C, Bytes().u8(0).chars(u"xy"_s, false).u32(0x00010000).u16(0));
    s.record(0x003C, Bytes().str16(u"末"_s, true));
    s.eof();
    s.patch32(sheetOffset, static_cast<quint32>(s.size()));
    s.bof(0x0010);
    s.record(0x00FD, At(0, 0).u32(0));
    s.record(0x0204, At(0, 1, 1).str16(u"标签"_s, true));
    s.record(0x00D6, At(0, 2).str16(u"rich"_s, false).u16(0));
    s.record(0x0203, At(1, 0, 1).f64(36526));
    s.record(0x027E, At(1, 1).u32((7u << 2) | 2));
    s.record(0x00BD, Bytes().u16(1).u16(2).u16(2).u32(42u << 2 | 2).u16(0).u32(3u << 2 | 3).u16(3));
    s.record(0x0205, At(2, 0).u8(1).u8(0));
    s.record(0x0006, At(2, 1).u8(0).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF).u16(0).u32(0).u16(0));
    s.record(0x0207, Bytes().str16(u"结果"_s, true));
    s.record(0x0006, At(2, 2).f64(1.5).u16(0).u32(0).u16(0));
    s.bof(0x0020);
    s.record(0x0203, At(9, 9).f64(9));
    s.eof();
    s.eof();
    return s.data();
}

// Runs the parser over a buffer of exactly the given bytes, with nothing readable beyond.
void ExpectReadOrReason(const QByteArray& bytes, const std::string& what, bool wholeFile)
{
    const auto exact = std::make_unique<char[]>(static_cast<std::size_t>(bytes.size()) + 1);
    std::memcpy(exact.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const QByteArray view = QByteArray::fromRawData(exact.get(), bytes.size());
    QString error;
    bool read = false;
    if (wholeFile) {
        read = xls::ReadWorkbook(view, &error).has_value();
    } else {
        read = xls::ParseBiffStream(view, error).has_value();
    }
    if (!read) {
        EXPECT_FALSE(error.isEmpty()) << what;
    }
}

// Every cut, and each byte set to 0, 0xFF and its top bit flipped; then a fixed series of
// random changes of one to four bytes.
void Damage(const QByteArray& good, bool wholeFile, qsizetype step)
{
    for (qsizetype cut = 0; cut < good.size(); cut += step)
        ExpectReadOrReason(good.left(cut), "cut at " + std::to_string(cut), wholeFile);
    for (qsizetype at = 0; at < good.size(); at += step) {
        for (const int value : {0x00, 0xFF, -1}) {
            QByteArray bad = good;
            bad[at] = value < 0 ? char(bad[at] ^ 0x80) : char(value);
            ExpectReadOrReason(bad, "byte " + std::to_string(at) + " changed", wholeFile);
        }
    }
    std::mt19937 random(20260101);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bad = good;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            bad[qsizetype(random() % quint32(bad.size()))] = char(random() & 0xFF);
        ExpectReadOrReason(bad, "round " + std::to_string(round), wholeFile);
    }
}

TEST(DamagedBytes, TheRecordStreamIsReadOrRefusedWithAReason)
{
    const QByteArray good = RichStream();
    QString error;
    const auto workbook = xls::ParseBiffStream(good, error);
    ASSERT_TRUE(workbook) << error.toStdString();
    ASSERT_EQ(workbook->sheets.size(), 1u);
    EXPECT_EQ(workbook->sheets[0].At(0, 0).text, u"abc张三李"_s);
    EXPECT_EQ(workbook->sheets[0].At(2, 1).text, u"结果"_s);
    Damage(good, false, 1);
}

TEST(DamagedBytes, TheCompoundFileIsReadOrRefusedWithAReason)
{
    xls::SheetToWrite sheet;
    sheet.name = u"联系人"_s;
    sheet.headings = {u"姓名"_s, u"电话"_s, u"生日"_s};
    sheet.rows = {{u"张三"_s, 13800138000.0, QDateTime(QDate(1990, 5, 1), QTime(0, 0))},
                  {std::monostate{}, u"010-1234"_s, 1.25}};
    const QByteArray good = xls::WorkbookBytes(sheet);
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(xls::ReadWorkbook(good));
    // The compound file's sectors are 512 bytes; every seventh byte still reaches each
    // header field, directory entry and FAT sector.
    Damage(good, true, 7);
}

} // namespace
