#pragma once

// The geometry of a composed button face, kept apart from the drawing so it can be checked
// without a skin or a window: which blocks of the 62 × 21 face picture go where on the
// button, and where the icon and the caption sit.

#include <QList>
#include <QPoint>
#include <QRect>

namespace skin {

// The size of every face picture of a skin ("正常按钮" …).
inline constexpr int kFaceSourceWidth = 62;
inline constexpr int kFaceSourceHeight = 21;
inline constexpr int kIconSize = 16;

// One copy: a rectangle of the face picture pasted with its top-left corner at a point.
struct BlockCopy {
    QRect source;
    QPoint to;
    friend bool operator==(const BlockCopy&, const BlockCopy&) = default;
};

// The nine-slice copies for a button of the given size, in drawing order: centre, top and
// bottom, left and right, the four corners. Blocks reaching past the button are left for
// the drawing to clip. Buttons 10 pixels wide or less get no centre, top or bottom blocks.
QList<BlockCopy> NineSliceCopies(int buttonWidth, int buttonHeight);

// How the icon and the caption share a face.
enum class FaceLayout { IconLeft = 0, IconAbove = 1, IconOnly = 2 };

struct FacePlacement {
    bool drawIcon = false;
    QPoint icon;
    QPoint caption;
    friend bool operator==(const FacePlacement&, const FacePlacement&) = default;
};

// Where the icon and a caption of tw × th go on a face of the button's size.
//   withIcon false or no icon name: caption centred (+1, +1), no icon;
//   the icon entry marked "aa": caption centred (+0, +1), no icon;
//   otherwise by layout (an unknown layout counts as icon left of the caption).
FacePlacement PlaceIconAndCaption(int buttonWidth, int buttonHeight, int textWidth, int textHeight,
                                  bool withIcon, bool hasIconName, bool iconMarkedAbsent,
                                  int layout);

} // namespace skin
