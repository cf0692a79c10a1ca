#pragma once

// Every picture the generator makes. Sizes are those the windows place them at.

#include <QByteArray>
#include <QImage>
#include <QList>

namespace imagegen {

QImage ProgramIcon(int size);    // 16, 24, 32 or 48
QImage RowIcon();                // 16 x 16
QImage QueryMenuIcon(bool blue); // blue 26 x 27, orange 26 x 26
QImage HelpTip();                // 216 x 88
QImage AboutPicture();           // 400 x 200
QImage SkinPreview(bool blue);   // 280 x 170
QImage HelpPage(int page);       // 800 x 600, pages 1 to 4

// A Windows icon file holding the given images as 32-bit DIB entries.
QByteArray IcoFile(const QList<QImage>& images);

} // namespace imagegen
