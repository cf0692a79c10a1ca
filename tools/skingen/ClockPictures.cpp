#include "Pictures.h"

#include <QPainter>

namespace skingen {

namespace {

const QColor kGround(255, 251, 204); // pale yellow of a liquid-crystal panel
const QColor kLit(44, 40, 28);
const QColor kUnlit(238, 232, 178); // the faint ghost of segments that are off

constexpr int kGlyphWidth = 12;
constexpr int kGlyphHeight = 19;

// Segments a to g of a seven-segment digit, as pixel rectangles in a 12 × 19 glyph. The
// bars do not meet at the corners, which gives the notched look of a real display.
const QRect kSegments[7] = {
    QRect(3, 2, 5, 2),  // a: top
    QRect(8, 4, 2, 5),  // b: upper right
    QRect(8, 11, 2, 5), // c: lower right
    QRect(3, 16, 5, 2), // d: bottom
    QRect(1, 11, 2, 5), // e: lower left
    QRect(1, 4, 2, 5),  // f: upper left
    QRect(3, 9, 5, 2),  // g: middle
};

// Which segments each digit lights, a to g from the lowest bit.
constexpr int kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

} // namespace

QImage ClockStrip()
{
    QImage strip(12 * kGlyphWidth, kGlyphHeight, QImage::Format_RGB32);
    strip.fill(kGround);
    QPainter p(&strip);
    for (int digit = 0; digit < 10; ++digit) {
        p.save();
        p.translate(digit * kGlyphWidth, 0);
        for (int s = 0; s < 7; ++s) {
            const bool lit = (kDigitSegments[digit] >> s) & 1;
            p.fillRect(kSegments[s], lit ? kLit : kUnlit);
        }
        p.restore();
    }
    // The colon: the clock copies only the first 10 columns of this glyph.
    const int colon = 10 * kGlyphWidth;
    p.fillRect(colon + 5, 6, 2, 2, kLit);
    p.fillRect(colon + 5, 13, 2, 2, kLit);
    // Glyph 11 stays blank ground.
    return strip;
}

QImage ClockFace()
{
    QImage face(120, 50, QImage::Format_RGB32);
    face.fill(QColor(150, 146, 130));
    QPainter p(&face);
    // Raised bezel: light top-left, dark bottom-right, then a sunken panel.
    p.fillRect(0, 0, 120, 1, QColor(226, 222, 206));
    p.fillRect(0, 0, 1, 50, QColor(226, 222, 206));
    p.fillRect(0, 49, 120, 1, QColor(92, 88, 76));
    p.fillRect(119, 0, 1, 50, QColor(92, 88, 76));
    QLinearGradient bezel(0, 1, 0, 49);
    bezel.setColorAt(0, QColor(204, 200, 184));
    bezel.setColorAt(1, QColor(168, 164, 148));
    p.fillRect(1, 1, 118, 48, bezel);
    p.fillRect(4, 4, 112, 1, QColor(110, 106, 92));
    p.fillRect(4, 4, 1, 42, QColor(110, 106, 92));
    p.fillRect(4, 45, 112, 1, QColor(236, 232, 218));
    p.fillRect(115, 4, 1, 42, QColor(236, 232, 218));
    QLinearGradient panel(0, 5, 0, 45);
    panel.setColorAt(0, QColor(240, 236, 186));
    panel.setColorAt(0.15, kGround);
    panel.setColorAt(1, kGround);
    p.fillRect(5, 5, 110, 40, panel);
    return face;
}

} // namespace skingen
