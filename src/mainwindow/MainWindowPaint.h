#pragma once

// The skin painting of the main window and the striped list background.

#include <QColor>
#include <QString>

class MainWindow;

namespace tk {
class Canvas;
class ListView;
} // namespace tk

// Frame, buttons, colours, list stripes and check buttons from the loaded skin, then the
// fixed colours of SkinName and the ticked skin box from setting pf/pfys.
void PaintMainWindow(MainWindow& window);
// The same on the live main window, if there is one.
void PaintMainWindow();

// The stripe file of an index: 0 "bj.hzv", 1 … 12 "bj1.hzv" … "bj12.hzv" in the run
// directory; empty for any other index.
QString StripeFilePath(int fileIndex);

// Gives `list` a background of rows `rowHeight` high, alternating the two colours: a
// 1 × 2·rowHeight picture composed on `scratch`, written to the stripe file of `fileIndex`
// and tiled behind the rows. An index without a file leaves the list's background as the
// file last written for it.
void PaintListStripes(tk::ListView& list, tk::Canvas& scratch, const QColor& top,
                      const QColor& bottom, int rowHeight, int fileIndex);
