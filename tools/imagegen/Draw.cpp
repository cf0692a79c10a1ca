/*
 * Draws the pieces that generated pictures are put together from: blank images, colour sets,
 * flowing help text, panels, buttons, title strips, numbered markers and an address book icon.
 * Everything paints straight onto the caller's QPainter. Flow keeps a vertical position, top_,
 * that its public drawing calls move down, so their order is the order on the page; the free
 * functions keep no state and draw where they are told. Shapes are drawn between save and restore,
 * while plain text leaves its font and pen set on the painter.
 */
#include "Draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

namespace imagegen {

// The size is in pixels, not points, so text takes the same room whatever the resolution of the
// image. The second family serves where the first is not installed.
QFont Font(int pixelSize, QFont::Weight weight)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A new QImage holds uninitialised memory, so the fill is needed before anything is painted on it.
QImage NewImage(int width, int height, bool alpha)
{
    QImage img(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
    return img;
}

Palette BluePalette()
{
    Palette p;
    p.titleTop = QColor(104, 180, 250);
    p.titleBottom = QColor(36, 112, 206);
    p.frame = QColor(22, 88, 168);
    p.background = QColor(234, 244, 253);
    p.sideTop = QColor(48, 130, 222);
    p.sideBottom = QColor(170, 212, 252);
    p.buttonTop = QColor(250, 253, 255);
    p.buttonBottom = QColor(204, 225, 247);
    p.buttonBorder = QColor(112, 158, 208);
    p.stripFill = QColor(187, 239, 255);
    p.stripLine = QColor(68, 213, 255);
    p.boxFill = QColor(240, 252, 255);
    p.accent = QColor(44, 124, 220);
    p.accentDark = QColor(22, 80, 156);
    p.text = QColor(22, 48, 86);
    return p;
}

// Sets the same fields as BluePalette; a field added to Palette needs a colour in both.
Palette OrangePalette()
{
    Palette p;
    p.titleTop = QColor(255, 196, 104);
    p.titleBottom = QColor(230, 118, 8);
    p.frame = QColor(178, 86, 4);
    p.background = QColor(255, 248, 234);
    p.sideTop = QColor(238, 128, 16);
    p.sideBottom = QColor(255, 214, 150);
    p.buttonTop = QColor(255, 253, 248);
    p.buttonBottom = QColor(252, 220, 176);
    p.buttonBorder = QColor(214, 150, 78);
    p.stripFill = QColor(254, 221, 105);
    p.stripLine = QColor(255, 180, 0);
    p.boxFill = QColor(255, 255, 223);
    p.accent = QColor(238, 128, 16);
    p.accentDark = QColor(178, 86, 4);
    p.text = QColor(86, 46, 8);
    return p;
}

Flow::Flow(QPainter& painter, int left, int top, int width)
    : painter_(painter), left_(left), top_(top), width_(width)
{}

// Draws at top_ but does not move it: the height used is returned, and each caller adds its own
// spacing. The font must be set before measuring, since boundingRect wraps with the painter's
// current font.
int Flow::DrawWrapped(const QString& text, int left, int width, const QFont& font,
                      const QColor& colour)
{
    painter_.setFont(font);
    painter_.setPen(colour);
    // The height is only generous room for the wrapping; the height returned is that of the text
    // itself.
    const QRect box(left, top_, width, 2000);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect used = painter_.boundingRect(box, flags, text);
    painter_.drawText(box, flags, text);
    return used.height();
}

void Flow::Heading(const QString& text)
{
    const QFont f = Font(16, QFont::Bold);
    // A short accent bar marks each section.
    painter_.fillRect(QRect(left_, top_ + 3, 4, 16), ink::kAccent);
    painter_.setFont(f);
    painter_.setPen(ink::kTitle);
    painter_.drawText(QRect(left_ + 10, top_, width_ - 10, 22), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
    top_ += 28;
}

void Flow::Step(int number, const QString& text)
{
    const int d = 17;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ink::kTitle);
    painter_.drawEllipse(QRectF(left_ + 2, top_ + 1.5, d, d));
    painter_.setFont(Font(11, QFont::Bold));
    painter_.setPen(Qt::white);
    painter_.drawText(QRectF(left_ + 2, top_ + 1.5, d, d), Qt::AlignCenter,
                      QString::number(number));
    painter_.restore();
    const int h = DrawWrapped(text, left_ + 26, width_ - 26, Font(13), ink::kText);
    // A short text must not let the next circle touch this one: with h = 16 the disc's 19 pixels
    // count, so top_ moves by 25; with h = 40 it moves by 46.
    top_ += qMax(h, d + 2) + 6;
}

void Flow::Bullet(const QString& text)
{
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ink::kAccent);
    // The dot spans 7 to 13 pixels below top_, beside the first line of text even when more lines
    // follow.
    painter_.drawEllipse(QRectF(left_ + 6, top_ + 7, 6, 6));
    painter_.restore();
    const int h = DrawWrapped(text, left_ + 18, width_ - 18, Font(13), ink::kText);
    top_ += h + 4;
}

void Flow::Paragraph(const QString& text, const QColor& colour)
{
    const int h = DrawWrapped(text, left_, width_, Font(13), colour);
    top_ += h + 6;
}

void Text(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& colour,
          int flags)
{
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

void Panel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    // A pen one pixel wide is centred on its path. Half a pixel inwards, the line fills whole
    // pixels and stays within r: for a width of 10 the path runs from 0.5 to 9.5 and the ink from
    // 0 to 10.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void ButtonFace(QPainter& p, const QRect& r, const Palette& pal, const QString& caption, int fontPx)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pal.buttonTop);
    g.setColorAt(1, pal.buttonBottom);
    p.setPen(QPen(pal.buttonBorder, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.restore();
    // Written after the restore, so the caption is drawn with the caller's render hints.
    if (!caption.isEmpty()) {
        Text(p, r, caption, Font(fontPx), pal.text, Qt::AlignCenter);
    }
}

// Takes only the position and width from r; the strip's own height comes from the parameter and is
// returned, so a caller can place what lies beneath.
int TitleStrip(QPainter& p, const QRect& r, const Palette& pal, const QString& caption, int height,
               int fontPx)
{
    const QRect strip(r.left(), r.top(), r.width(), height);
    QLinearGradient g(strip.topLeft(), strip.bottomLeft());
    g.setColorAt(0, pal.titleTop);
    g.setColorAt(1, pal.titleBottom);
    p.fillRect(strip, g);
    if (!caption.isEmpty()) {
        Text(p, strip.adjusted(8, 0, 0, 0), caption, Font(fontPx, QFont::Bold), Qt::white);
    }
    // Minimise, help and close, from the right.
    const int s = qMax(4, height - 8);
    for (int i = 0; i < 3; ++i) {
        // Box 0 is the rightmost, the red one. With height 24, s is 16: its left edge is at
        // strip.right() - 20, the next at - 39, which leaves 3 pixels between them and 4 above and
        // below.
        const QRect b(strip.right() - 4 - (i + 1) * (s + 3) + 3, strip.top() + (height - s) / 2, s,
                      s);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.setBrush(i == 0 ? QColor(220, 70, 60) : QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p.restore();
    }
    return height;
}

// The diameter must be more than 7, because the digits are 7 pixels smaller and Qt refuses a font
// size of zero or less. The white outline reaches 0.75 pixels beyond the circle.
void Callout(QPainter& p, QPointF centre, int number, int diameter)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(226, 60, 50));
    const QRectF r(centre.x() - diameter / 2.0, centre.y() - diameter / 2.0, diameter, diameter);
    p.drawEllipse(r);
    p.setFont(Font(diameter - 7, QFont::Bold));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QString::number(number));
    p.restore();
}

// Fills a square of the given size at the painter's origin. Measures are fractions of that size,
// with minimums that keep small icons legible. The parts are painted from back to front, so the
// order matters: pages, tabs, cover, spine, rings, person.
void DrawAddressBook(QPainter& p, int size, const QColor& cover, const QColor& coverDark)
{
    const double s = size;
    // Rounding to whole pixels keeps edges sharp: at size 32 the body is at 6, 2 and measures 20
    // by 28.
    auto px = [&](double f) { return qRound(f * s); };

    // Book body: pages behind the cover show as a pale edge at the right and bottom.
    const QRect body(px(0.19), px(0.06), px(0.64), px(0.86));
    const int thick = qMax(1, px(0.05));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = qMax(1.0, s * 0.07);

    QRectF pages = QRectF(body).translated(thick, thick);
    p.setPen(QPen(QColor(120, 130, 142), 1.0));
    p.setBrush(QColor(250, 250, 244));
    p.drawRoundedRect(pages.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // Index tabs stick out at the right edge of the pages.
    const QColor tabs[] = {QColor(240, 130, 28), QColor(72, 176, 80), QColor(226, 60, 60)};
    const int tabCount = size >= 24 ? 3 : 2;
    const int tabH = qMax(2, px(0.13));
    const int tabW = qMax(2, px(0.1));
    for (int i = 0; i < tabCount; ++i) {
        // At size 32 the tabs are 4 high with gaps of 2, so they start at 6, 12 and 18.
        const int y = body.top() + px(0.14) + i * (tabH + qMax(1, px(0.06)));
        p.setPen(Qt::NoPen);
        p.setBrush(tabs[i]);
        // Each tab starts under the cover, which is painted later and hides its inner end.
        p.drawRoundedRect(QRectF(body.right() - 1, y, tabW + thick + 1, tabH), 1, 1);
    }

    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, cover.lighter(118));
    g.setColorAt(1, cover);
    p.setPen(QPen(coverDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // Spine band on the left of the cover.
    const int spineW = qMax(2, px(0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(coverDark);
    // One pixel in from the left, top and bottom, so the cover's outline stays visible.
    p.drawRect(QRect(body.left() + 1, body.top() + 1, spineW, body.height() - 2));

    // Rings through the spine.
    const int rings = size >= 32 ? 4 : 3;
    const int ringH = qMax(1, px(0.05));
    const int ringW = qMax(3, px(0.17));
    const double span = body.height() - 2.0 * px(0.12);
    for (int i = 0; i < rings; ++i) {
        // Each ring sits in the middle of an equal share of the span. At size 32 the span is 20
        // for four rings, so the centres lie 2.5, 7.5, 12.5 and 17.5 down it and y comes to 8, 13,
        // 18 and 23.
        const int y = body.top() + px(0.12) + qRound(span * (i + 0.5) / rings) - ringH / 2;
        // Straddles the left edge of the book, half outside it. From size 24 the ring is a pixel
        // taller and gets an outline.
        const QRect ring(body.left() - ringW / 2 + 1, y, ringW, ringH + (size >= 24 ? 1 : 0));
        p.setBrush(QColor(214, 220, 228));
        p.setPen(size >= 24 ? QPen(QColor(96, 104, 116), 1) : Qt::NoPen);
        p.drawRoundedRect(QRectF(ring).adjusted(0.5, 0.5, -0.5, -0.5), ringH / 2.0, ringH / 2.0);
    }

    // A person on the cover: head and shoulders in white.
    const double cx = body.left() + spineW + (body.width() - spineW) / 2.0 + 0.5;
    const double headR = s * 0.1;
    const double headY = body.top() + body.height() * 0.36;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawEllipse(QPointF(cx, headY), headR, headR);
    QPainterPath shoulders;
    const double sw = s * 0.2;
    const double top = headY + headR + s * 0.04;
    const double bottom = top + s * 0.17;
    shoulders.moveTo(cx - sw, bottom);
    // The curve does not reach its control points: it peaks three quarters of the way from bottom
    // to top, which widens the gap below the head.
    shoulders.cubicTo(cx - sw, top, cx + sw, top, cx + sw, bottom);
    shoulders.closeSubpath();
    p.drawPath(shoulders);

    // A label strip under the person, only where there is room for it.
    if (size >= 32) {
        const double ly = bottom + s * 0.06;
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(cx - sw, ly, 2 * sw, qMax(2.0, s * 0.05)), 1, 1);
    }
    p.restore();
}

} // namespace imagegen
