// libFuzzer entry for the workbook writer: the input describes a sheet of texts, numbers,
// date-times and empty cells; what the writer makes must read back as the same values.

#include "SheetReadBack.h"
#include "xls/SerialDate.h"
#include "xls/Workbook.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Cursor over the fuzz bytes that never reads past them: once they run out, U8 gives 0, so a value
// cut short by the end is completed with zero bytes. Loops fed from it must ask AtEnd themselves,
// as zeros keep coming.
class Input final {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() { return std::uint16_t(U8() | U8() << 8); }
    double F64()
    {
        // The first byte is the lowest, whatever the machine's byte order, so a saved input gives
        // the same number everywhere.
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(U8()) << (8 * i);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

QString Text(Input& in)
{
    // One byte picks the shape: 0x80 a long run, 0x40 wide characters, the low six bits the length
    // of a short text. 0x43 reads three 16-bit units, which may be unpaired surrogates.
    const std::uint8_t how = in.U8();
    QString text;
    if (how & 0x80) {
        // A long run of one character, so the shared strings reach their record limit.
        const QChar c(char16_t((how & 0x40) ? 0x4E00 + in.U8() : 0x20 + in.U8() % 0x60));
        // The + 1 lets the length reach kMaxCellText itself.
        text = QString(in.U16() % (xls::kMaxCellText + 1), c);
    } else {
        for (int i = 0; i < (how & 0x3F) && !in.AtEnd(); ++i)
            text += QChar(char16_t((how & 0x40) ? in.U16() : in.U8()));
    }
    return text;
}

[[noreturn]] void Differs()
{
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    xls::SheetToWrite sheet;
    sheet.name = QStringLiteral("Sheet1");
    const int width = 1 + in.U8() % 8;
    for (int c = 0; c < width; ++c)
        sheet.headings.append(QStringLiteral("H") + QString::number(c));
    // Width is at least 1, so each pass uses up at least one byte. The last row may be shorter
    // than the headings.
    while (!in.AtEnd() && sheet.rows.size() < 2000) {
        std::vector<xls::Value> row;
        for (int c = 0; c < width && !in.AtEnd(); ++c) {
            switch (in.U8() % 4) {
            case 0:
                row.emplace_back(std::monostate{});
                break;
            case 1:
                row.emplace_back(Text(in));
                break;
            case 2: {
                const double number = in.F64();
                // NaN equals nothing, itself included, so the comparison after reading back would
                // fail even for a faithful copy.
                row.emplace_back(std::isfinite(number) ? number : 0.0);
                break;
            }
            default: {
                // Day 1 is 1900-01-01; what lies before it is written as text.
                const QDateTime moment =
                    xls::MomentOf(1 + in.U16() * 40.0 + in.U16() / 65536.0, false);
                row.emplace_back(moment.isValid() ? xls::Value(moment) : xls::Value(1.0));
                break;
            }
            }
        }
        sheet.rows.push_back(std::move(row));
    }

    QString error;
    const QByteArray bytes = xls::WorkbookBytes(sheet, &error);
    // No bytes means the writer refused the sheet, which is accepted only with a reason.
    if (bytes.isEmpty()) {
        if (error.isEmpty())
            Differs();
        return 0;
    }
    const auto book = xls::ReadWorkbook(bytes, &error);
    if (!ReadsBackAsWritten(sheet, book))
        Differs();
    return 0;
}
