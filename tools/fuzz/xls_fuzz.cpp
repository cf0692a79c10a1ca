// libFuzzer entry for the workbook reader: the input is taken first as a BIFF record
// stream, then as a whole compound file.

#include "xls/BiffReader.h"
#include "xls/Workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (!xls::ParseBiffStream(bytes, error) && error.isEmpty())
        __builtin_trap(); // a refusal always says why
    error.clear();
    if (!xls::ReadWorkbook(bytes, &error) && error.isEmpty())
        __builtin_trap();
    return 0;
}
