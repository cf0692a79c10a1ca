#pragma once

// The palette of one built-in skin. Everything the generator draws for a skin takes its
// colours from here, so the blue and the orange skin differ only in this table.

#include <QColor>
#include <QString>

namespace skingen {

// One state of a raised face: outline, inner highlight, and the vertical fill profile.
struct FaceColours {
    QColor border;
    QColor highlight; // the line just inside the top edge; invalid for none
    QColor top;       // fill at the top edge
    QColor middle;    // the flat band across the middle
    QColor bottom;    // fill at the bottom edge
};

struct Theme {
    QString id; // "blue" or "orange": the file name

    // Title strip: 1-pixel outline, then a glossy two-part gradient.
    QColor frameBorder;
    QColor titleHighlight;
    QColor titleUpperTop, titleUpperBottom;
    QColor titleLowerTop, titleLowerBottom;
    QColor titleBaseLine;

    // Colour entries.
    QColor edge; // "左边", "底边", "右边"
    QColor caption;
    QColor windowBackground;
    QColor componentBorder;
    QColor labelText;
    QColor gradientBorder1, gradientBorder2, gradientBorder3;
    QColor menuBackground, menuHot;
    QColor sideBar1, sideBar2;
    QColor barHot1, barHot2;
    QColor hotBorder, separator;

    // Text-button faces in the four states.
    FaceColours normal, hot, pressed, disabled;

    // Check boxes.
    QColor checkMark;

    // The theme's accent for icons that carry it.
    QColor accent, accentDark;
};

Theme BlueTheme();
Theme OrangeTheme();

} // namespace skingen
