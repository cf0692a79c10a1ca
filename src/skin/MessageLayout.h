#pragma once

// The sizing rules the two message windows share.

#include <QFont>
#include <QString>

namespace skin {

// A message label is 6 pixels wide per GBK byte of its text; wider where the text's widest
// line needs more in the label's font (Latin letters and digits draw wider than 6 pixels,
// and a wrapped "907918" on a line of its own is no use to anyone).
int MessageLabelWidth(const QString& text, const QFont& font);

// The left edge that centres a width inside an outer width, halved in floating point and
// truncated toward zero.
int CentredLeft(int outerWidth, int innerWidth);

} // namespace skin
