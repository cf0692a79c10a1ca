#pragma once

#include <QString>

// The pinyin-initials key of a name (column kjj): digits and lower-case letters are kept
// (ASCII capitals lowered first), each GB2312 Chinese character gives the first letter of
// its first reading, everything else gives nothing. Never longer than the name.
QString PinyinInitials(const QString& name);
