#pragma once

// The UI font. Chinese text must name a CJK family explicitly, or the fallback picks a
// Japanese face and some characters get the wrong glyph shapes.

#include <QFont>

namespace tk {

// "Noto Sans CJK SC" with "WenQuanYi Micro Hei" as fallback, at the given pixel size.
QFont UiFont(int pixelSize = 12, bool bold = false);

// Makes UiFont() the application font; call once after the QApplication exists.
void ApplyApplicationFont();

} // namespace tk
