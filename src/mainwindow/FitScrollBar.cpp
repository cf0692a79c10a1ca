#include "mainwindow/FitScrollBar.h"

#include <QFontMetrics>

#include "toolkit/EditBox.h"

void FitScrollBar(tk::EditBox& box, int lineHeight, bool useGivenHeight)
{
    const int caret = box.SelectionStart();
    const int lines = box.LineCount();
    // A fixed 12 pixels would fit more lines than the font really shows, leaving the rest
    // of a long note out of reach; the font's own line spacing is what the box draws.
    const int height = useGivenHeight ? lineHeight : QFontMetrics(box.font()).lineSpacing();
    const int visible = height > 0 ? box.Height() / height : 0;
    box.SetVerticalScrollBar(lines > visible);
    box.SetSelectionStart(caret);
}
