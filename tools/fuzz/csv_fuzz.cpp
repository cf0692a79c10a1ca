// libFuzzer entry for the CSV reader: any bytes are read; the rows found, written again, read
// back the same once the writer's formula guards are stripped.

#include "csv/Csv.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const csv::Table table = csv::ReadTable(bytes);
    for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')})
        (void)csv::ParseRows(csv::DecodeText(bytes), separator);
    csv::Table again = csv::ReadTable(csv::WriteTable(table.rows));
    csv::StripGuards(again);
    if (again.rows != table.rows)
        __builtin_trap(); // what the writer writes reads back the same, its guards stripped
    return 0;
}
