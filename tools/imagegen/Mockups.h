#pragma once

// Schematic windows of the program, for the help pages and the skin previews.

#include "Draw.h"

namespace imagegen {

struct MainMockOptions {
    int captionPx = 13; // side-bar and header captions, in design pixels
    int rowHeight = 20; // list rows, in design pixels
    int cellPx = 12;    // list cell text, in design pixels
    int rows = 14;      // sample rows shown
    bool loginStrip = false;
    bool searchStrip = false;
};

// The main window at its design size 760 x 462, drawn in design coordinates.
void DrawMainWindow(QPainter& p, const Palette& pal, const MainMockOptions& options);

// The collapsed quick-query strip, 326 x 32, at the painter's origin.
void DrawQueryStrip(QPainter& p, const Palette& pal, bool clock, const QString& typeCaption,
                    const QString& buttonCaption);

} // namespace imagegen
