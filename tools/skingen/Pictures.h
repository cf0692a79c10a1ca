#pragma once

// The pictures of a built-in skin, each drawn with QPainter on a QImage at its final size.

#include "Theme.h"

#include <QImage>
#include <QList>
#include <QString>

namespace skingen {

struct NamedPicture {
    QString name;
    QImage image;
};

// "左上", "中间", "右上": the frame corners and the title strip, 25 pixels high.
QList<NamedPicture> FramePictures(const Theme& theme);

// The 64 four-state button pictures: "正常按钮" … "禁止查询".
QList<NamedPicture> ButtonPictures(const Theme& theme);

// The fifteen 16 × 16 icons on white: "确定图标" … "删除图标".
QList<NamedPicture> IconPictures(const Theme& theme);

// The clock's digit strip (144 × 19) and face panel (120 × 50).
QImage ClockStrip();
QImage ClockFace();

// The title strip's colour at a row (0 … 24), for pictures that sit on the strip.
QColor TitleRowColour(const Theme& theme, int row);

// Shared drawing helpers.
QColor Mix(const QColor& a, const QColor& b, double t);
QImage NewImage(int width, int height, const QColor& fill = Qt::transparent);

} // namespace skingen
