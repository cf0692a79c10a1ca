#pragma once

// The pictures built into the program: the two shipped skin files (written to Skin\ when they
// are missing) and the digit clock's strip and face.

#include <QByteArray>
#include <QStringView>

namespace skin {

// The enciphered file of the built-in skin "blue" or "orange"; empty bytes for other names.
QByteArray BuiltinSkin(QStringView name);

// The clock's digit strip: 144 × 19, twelve 12 × 19 glyphs (0-9, colon, blank), 24-bit BMP.
QByteArray BuiltinClockStrip();

// The clock's face picture: a 120 × 50 framed panel, 24-bit BMP.
QByteArray BuiltinClockFace();

} // namespace skin
