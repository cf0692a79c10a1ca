#pragma once

// The sizing rules the two message windows share.

#include <QFont>
#include <QString>

namespace tk {
class TransparentLabel;
class Window;
} // namespace tk

namespace skin {

// Pixels between the window's edge and the text, on either side: the 2-pixel frame and room
// beside it, so no line touches the frame.
inline constexpr int MessageTextMargin = 12;
// The widest a message's text gets before its lines wrap: 40 Chinese characters.
inline constexpr int MessageTextMaxWidth = 480;

// A message laid out for its label.
struct MessageFit {
    QString text; // the message, with a line break wherever one of its lines had to wrap
    int width = 0;
    int height = 0;
    int lines = 0;
};

// The label for `text` in `font`: each line 6 pixels wide per GBK byte, wider where the
// line needs more in the font (Latin letters and digits draw wider than 6 pixels, and a
// wrapped "907918" on a line of its own is no use to anyone), at most `maxWidth`. A longer
// line wraps, between words where it can and anywhere else where it must (a long file name,
// a certificate's fingerprint); at most `maxHeight` of lines are kept, the last one ending
// in "…" when some had to go.
MessageFit FitMessage(const QString& text, const QFont& font, int maxWidth, int maxHeight);

// Lays `text` out in a message window's label: the label as FitMessage makes it, centred,
// the window widened to keep MessageTextMargin on both sides and grown in height for more
// lines than the label has room for (what lies below the label moves down with it), never
// beyond the screen.
void LayOutMessage(tk::Window& window, tk::TransparentLabel& label, const QString& text);

// The left edge that centres a width inside an outer width, halved in floating point and
// truncated toward zero.
int CentredLeft(int outerWidth, int innerWidth);

} // namespace skin
