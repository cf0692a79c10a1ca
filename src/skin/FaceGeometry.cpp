#include "skin/FaceGeometry.h"

#include <algorithm>

namespace skin {

namespace {

// Positions computed from sizes are halved in floating point and truncated toward zero.
int Half(int value)
{
    return static_cast<int>(value / 2.0);
}

} // namespace

QList<BlockCopy> NineSliceCopies(int buttonWidth, int buttonHeight)
{
    const int wb = buttonWidth;
    const int hb = buttonHeight;
    // C++ integer division truncates toward zero, as the face rules want: narrow buttons
    // give nx of 0 or less and so no centre, top or bottom blocks.
    const int nx = (wb - 20) / 10 + 1;
    const int ny = (hb - 20) / 5 + 1;

    QList<BlockCopy> out;
    out.reserve(std::max(0, nx * ny) + 2 * std::max(0, nx) + 2 * std::max(0, ny) + 4);

    for (int i = 1; i <= ny; ++i)
        for (int j = 1; j <= nx; ++j)
            out.append({QRect(10, 8, 10, 5), QPoint((j - 1) * 10 + 10, (i - 1) * 5 + 10)});

    // The top and bottom edges are read from column 11, not 10.
    for (int j = 1; j <= nx; ++j) {
        out.append({QRect(11, 0, 10, 10), QPoint((j - 1) * 10 + 10, 0)});
        out.append({QRect(11, kFaceSourceHeight - 10, 10, 10), QPoint((j - 1) * 10 + 10, hb - 10)});
    }

    for (int i = 1; i <= ny; ++i) {
        out.append({QRect(0, 8, 10, 5), QPoint(0, (i - 1) * 5 + 10)});
        out.append({QRect(kFaceSourceWidth - 10, 8, 10, 5), QPoint(wb - 10, (i - 1) * 5 + 10)});
    }

    out.append({QRect(0, 0, 10, 10), QPoint(0, 0)});
    out.append({QRect(52, 0, 10, 10), QPoint(wb - 10, 0)});
    out.append({QRect(0, 11, 10, 10), QPoint(0, hb - 10)});
    out.append({QRect(52, 11, 10, 10), QPoint(wb - 10, hb - 10)});
    return out;
}

FacePlacement PlaceIconAndCaption(int buttonWidth, int buttonHeight, int textWidth, int textHeight,
                                  bool withIcon, bool hasIconName, bool iconMarkedAbsent,
                                  int layout)
{
    const int wb = buttonWidth;
    const int hb = buttonHeight;
    const int tw = textWidth;
    const int th = textHeight;
    FacePlacement p;
    if (!withIcon || !hasIconName) {
        p.caption = QPoint(Half(wb - tw) + 1, Half(hb - th) + 1);
        return p;
    }
    if (iconMarkedAbsent) {
        p.caption = QPoint(Half(wb - tw), Half(hb - th) + 1);
        return p;
    }
    p.drawIcon = true;
    switch (static_cast<FaceLayout>(layout)) {
    case FaceLayout::IconAbove:
        p.icon = QPoint(Half(wb - kIconSize), Half(hb - (th + kIconSize + 5)));
        p.caption = QPoint(Half(wb - tw), p.icon.y() + kIconSize + 5);
        break;
    case FaceLayout::IconOnly:
        p.icon = QPoint(Half(wb - kIconSize), Half(hb - kIconSize));
        p.caption = QPoint(0, 0);
        break;
    case FaceLayout::IconLeft:
    default:
        p.icon = QPoint(Half(wb - (tw + kIconSize + 5)), Half(hb - kIconSize));
        p.caption = QPoint(p.icon.x() + kIconSize + 5, Half(hb - th) + 1);
        break;
    }
    return p;
}

} // namespace skin
