#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace skingen {

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QImage NewImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

namespace {

constexpr int kStrip = 25;
constexpr int kCornerRadius = 6;

// The colour of the title strip's fill at a row (1 … 24; row 0 is the outline).
QColor TitleRow(const Theme& t, int row)
{
    if (row <= 1) {
        return t.titleHighlight;
    }
    if (row == kStrip - 1) {
        return t.titleBaseLine;
    }
    if (row <= 11) {
        return Mix(t.titleUpperTop, t.titleUpperBottom, (row - 2) / 9.0);
    }
    return Mix(t.titleLowerTop, t.titleLowerBottom, (row - 12) / 11.0);
}

// A wide title strip with both rounded top corners; the pieces are cut out of it so the
// corners and the middle meet without a seam.
QImage WholeStrip(const Theme& t, int width)
{
    QImage image = NewImage(width, kStrip);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Outline: rounded at the top, straight sides 2 pixels wide like the window's edges.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, width, kStrip + 20), kCornerRadius, kCornerRadius);
    p.fillPath(outer, t.frameBorder);

    // Fill: one pixel inside at the top, two at the sides, a row-by-row profile.
    QPainterPath inner;
    inner.addRoundedRect(QRectF(2, 1, width - 4, kStrip + 20), kCornerRadius - 1.5,
                         kCornerRadius - 1.5);
    QImage layer = NewImage(width, kStrip);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.fillPath(inner, Qt::black);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        for (int row = 1; row < kStrip; ++row) {
            lp.fillRect(0, row, width, 1, TitleRow(t, row));
        }
    }
    p.drawImage(0, 0, layer);
    p.end();

    // The window is cut to the pixels the corners cover, and a half-covered pixel would show
    // the window's light background behind it: every pixel is either the frame's (an edge
    // pixel takes the outline colour) or fully transparent.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255)
                continue;
            if (pixel.alpha() < 128) {
                image.setPixelColor(x, y, Qt::transparent);
                continue;
            }
            QColor opaque = Mix(t.frameBorder, pixel, pixel.alphaF());
            opaque.setAlpha(255);
            image.setPixelColor(x, y, opaque);
        }
    }
    return image;
}

} // namespace

QColor TitleRowColour(const Theme& theme, int row)
{
    return row <= 0 ? theme.frameBorder : TitleRow(theme, row);
}

QList<NamedPicture> FramePictures(const Theme& theme)
{
    const QImage strip = WholeStrip(theme, 100);
    return {
        {QStringLiteral("左上"), strip.copy(0, 0, 25, kStrip)},
        {QStringLiteral("中间"), strip.copy(25, 0, 50, kStrip)},
        {QStringLiteral("右上"), strip.copy(75, 0, 25, kStrip)},
    };
}

} // namespace skingen
