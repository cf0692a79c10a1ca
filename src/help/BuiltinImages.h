#pragma once

// The program's built-in pictures: help pages, about picture, program icon, list row icon,
// help tip, skin previews and the quick-query menu button icons. They are compiled into
// the program as Qt resources under ":/images/"; tools/imagegen draws them.

#include <QIcon>
#include <QImage>
#include <QString>

namespace images {

enum class Skin { Blue, Orange };

inline constexpr int kHelpPageCount = 4;

// Resource path of a picture, e.g. ":/images/help1.png". Loading through these paths
// works once any accessor below has been called (that registers the resources).
QString HelpPagePath(int page); // page 1..kHelpPageCount; empty for any other page
QString AboutPicturePath();
QString ProgramIconPath(int size); // 16, 24, 32 or 48; empty for any other size
QString RowIconPath();
QString HelpTipPath();
QString SkinPreviewPath(Skin skin);
QString QueryMenuIconPath(Skin skin);

QImage HelpPage(int page); // 800 x 600; null for a page outside 1..kHelpPageCount
QImage AboutPicture();     // 400 x 200
QImage ProgramIconImage(int size);
QIcon ProgramIcon();             // all four sizes
QImage RowIcon();                // 16 x 16
QImage HelpTip();                // 216 x 88
QImage SkinPreview(Skin skin);   // 280 x 170
QImage QueryMenuIcon(Skin skin); // blue 26 x 27, orange 26 x 26

// Makes the ":/images/" paths available without loading a picture.
void RegisterResources();

} // namespace images
