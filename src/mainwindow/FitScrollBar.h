#pragma once

namespace tk {
class EditBox;
} // namespace tk

// Gives a multi-line box a vertical scroll bar only while its text has more lines than fit:
// the lines that fit are the box's height divided by the line height, rounded down. With
// useGivenHeight false the line height is that of the box's font, the height a line of the
// box really takes. The caret stays where it was.
void FitScrollBar(tk::EditBox& box, int lineHeight = 0, bool useGivenHeight = false);
