#pragma once

// The two file forms in which a recordset saves its visible rows.
//
// XML: <rowset> holds one <column index= name= type= size=/> per field, then one <row>
// per row with an attribute cN (N = column index) per non-NULL cell: its text as
// GetText gives it; blob cells instead get bN with the bytes in base64.
//
// Binary (all numbers little-endian): the magic "HZRS", uint32 version 1, uint32 column
// count, per column uint32 byte length + UTF-8 name, int32 type, int32 defined size;
// uint32 row count, then per row and cell a tag byte (0 NULL, 1 integer, 2 real, 3 text,
// 4 blob) followed by nothing, an int64, an IEEE double, or a uint32 byte length and the
// bytes (UTF-8 for text).

#include "data/ResultStore.h"

#include <QString>

#include <vector>

class QIODevice;

namespace data {

struct FileColumn {
    QString name;
    int type = 0;
    int definedSize = 0;
};

bool WriteXmlRowset(QIODevice& device, const std::vector<FileColumn>& columns,
                    const ResultStore& store, const std::vector<int>& rows);
bool WriteBinaryRowset(QIODevice& device, const std::vector<FileColumn>& columns,
                       const ResultStore& store, const std::vector<int>& rows);

} // namespace data
