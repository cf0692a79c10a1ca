#pragma once

#include <QString>

// The column of txlsj behind a search-field caption such as "姓 名 ：". Captions are
// compared exactly, spaces and the full-width colon included; any other caption
// ("快速查询：" among them) gives the empty text.
QString ColumnForLabel(const QString& label);
