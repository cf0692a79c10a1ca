#pragma once

// The sizing rules the two message windows share.

#include <QString>

namespace skin {

// A message label is 6 pixels wide per GBK byte of its text.
int MessageLabelWidth(const QString& text);

// The left edge that centres a width inside an outer width, halved in floating point and
// truncated toward zero.
int CentredLeft(int outerWidth, int innerWidth);

} // namespace skin
