// libFuzzer entry for the .xlsx reader. An input that begins with "PK" is taken as a whole
// workbook; any other as a worksheet part, and after a form feed (which no XML part holds)
// a shared strings part, zipped here into a workbook, so the mutations reach the XML instead
// of failing the zip checksums. Whatever sheet the reader gives is written again by the
// .xlsx writer and must read back with the same values.

#include "SheetReadBack.h"
#include "xls/Workbook.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

void Put16(QByteArray& bytes, std::uint32_t value)
{
    bytes += char(value & 0xFF);
    bytes += char(value >> 8 & 0xFF);
}

void Put32(QByteArray& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// The zip file's checksum (CRC-32, bit by bit: the parts are small).
std::uint32_t Crc32(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : data) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A zip file of stored (uncompressed) parts.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray zip;
    QByteArray directory;
    for (const auto& [name, data] : parts) {
        const auto size = std::uint32_t(data.size());
        const std::uint32_t crc = Crc32(data);
        const auto offset = std::uint32_t(zip.size());
        Put32(zip, 0x04034B50);
        for (std::uint32_t field : {20u, 0u, 0u, 0u, 0x21u})
            Put16(zip, field); // version, flags, stored, time, date
        for (std::uint32_t field : {crc, size, size})
            Put32(zip, field);
        Put16(zip, std::uint32_t(name.size()));
        Put16(zip, 0);
        zip += name;
        zip += data;
        Put32(directory, 0x02014B50);
        for (std::uint32_t field : {20u, 20u, 0u, 0u, 0u, 0x21u})
            Put16(directory, field);
        for (std::uint32_t field : {crc, size, size})
            Put32(directory, field);
        for (std::uint32_t field : {std::uint32_t(name.size()), 0u, 0u, 0u, 0u})
            Put16(directory, field);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += name;
    }
    const auto start = std::uint32_t(zip.size());
    zip += directory;
    Put32(zip, 0x06054B50);
    for (std::uint32_t field : {0u, 0u, std::uint32_t(parts.size()), std::uint32_t(parts.size())})
        Put16(zip, field);
    Put32(zip, std::uint32_t(directory.size()));
    Put32(zip, start);
    Put16(zip, 0);
    return zip;
}

QByteArray WorkbookOf(const QByteArray& sheet, const QByteArray& strings)
{
    return StoredZip({
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"http://schemas."
         "openxmlformats.org/officeDocument/2006/relationships/worksheet\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"yyyy-mm\"/>"
                          "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                          "<xf numFmtId=\"170\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", strings},
    });
}

[[noreturn]] void Differs()
{
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray bytes = input;
    if (!input.startsWith("PK")) {
        const qsizetype split = input.indexOf('\f');
        bytes = split < 0 ? WorkbookOf(input, QByteArray())
                          : WorkbookOf(input.left(split), input.mid(split + 1));
    }
    QString error;
    const std::optional<xls::Workbook> book = xls::ReadXlsxWorkbook(bytes, &error);
    if (!book) {
        if (error.isEmpty())
            Differs(); // a refusal always says why
        return 0;
    }
    if (book->sheets.empty())
        return 0;

    // The first sheet's texts, numbers and dates, as the exchange writes them.
    const xls::Sheet& read = book->sheets[0];
    xls::SheetToWrite sheet;
    sheet.name = QStringLiteral("Sheet1");
    std::size_t width = 1;
    for (std::size_t r = 0; r < read.rows.size() && r < 2000; ++r)
        width = std::max(width, std::min<std::size_t>(read.rows[r].size(), 64));
    for (std::size_t c = 0; c < width; ++c)
        sheet.headings.append(QStringLiteral("H") + QString::number(c));
    for (std::size_t r = 0; r < read.rows.size() && r < 2000; ++r) {
        std::vector<xls::Value> row;
        for (std::size_t c = 0; c < width; ++c) {
            const xls::Cell& cell = read.At(qsizetype(r), qsizetype(c));
            const QDateTime moment = book->DateOf(cell);
            if (cell.kind == xls::Cell::Kind::Text)
                row.emplace_back(cell.text);
            else if (cell.kind == xls::Cell::Kind::Number && std::isfinite(cell.number))
                row.emplace_back(cell.number);
            else if (moment.isValid() && moment.date().year() >= 1900)
                row.emplace_back(moment);
            else
                row.emplace_back(std::monostate{});
        }
        sheet.rows.push_back(std::move(row));
    }
    const QByteArray written = xls::XlsxWorkbookBytes(sheet, &error);
    if (written.isEmpty()) {
        if (error.isEmpty())
            Differs();
        return 0; // a text longer than a cell holds
    }
    const std::optional<xls::Workbook> again = xls::ReadXlsxWorkbook(written, &error);
    if (!ReadsBackAsWritten(sheet, again))
        Differs();
    return 0;
}
