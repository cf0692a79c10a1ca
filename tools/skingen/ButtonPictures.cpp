/*
 * Draws the button pictures of a skin from the colours of one Theme: text button faces, check
 * boxes, drop-down arrows and title-strip buttons, each in four states. ButtonPictures runs
 * through the states and collects the results under names made of a state prefix and a button
 * name. The first three kinds look up their colours for the state and share RaisedFace for border
 * and shading, while title-strip buttons paint a piece of the strip and lay a glyph from DrawGlyph
 * on it. The images depend on nothing but the theme, the state and the glyph name.
 */
#include "Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace skingen {

namespace {

// In the order of the State enumerators: ButtonPictures uses one index for both, so reordering
// either alone would file pictures under the wrong state.
const QString kStates[4] = {QStringLiteral("正常"), QStringLiteral("点燃"), QStringLiteral("按下"),
                            QStringLiteral("禁止")};

enum class State { Normal, Hot, Pressed, Disabled };

// The size of the drop-down and title-strip button pictures, and the width of the box the
// title-strip glyphs are drawn in.
constexpr int kSmallButtonSize = 15;
// Wider than the 15-pixel button, so TitleButton moves the glyph box left by (17 - 15) / 2 = 1
// pixel.
constexpr int kGlyphBoxWidth = 17;

// Returns a reference into the theme, so callers that want to alter the colours must take a copy,
// as CheckBox does. Disabled leaves the switch and reaches the final return, which gives every
// path a result.
const FaceColours& Colours(const Theme& t, State s)
{
    switch (s) {
    case State::Normal:
        return t.normal;
    case State::Hot:
        return t.hot;
    case State::Pressed:
        return t.pressed;
    case State::Disabled:
        break;
    }
    return t.disabled;
}

// Fills a rounded face whose outline is 1 pixel and whose fill follows a per-row colour.
void RaisedFace(QImage& image, const QRect& r, double radius, const FaceColours& c,
                const std::function<QColor(int row)>& fill, bool sideHighlights)
{
    // Fills the whole rounded shape with the border colour first; the face laid over it is 1 pixel
    // smaller on each side, and what stays visible is the outline.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(r), radius, radius);
    p.fillPath(outer, c.border);

    // The face is built on a layer of its own because the SourceIn fills below recolour whatever
    // is already painted. Done directly on image, they would overwrite the border as well.
    QImage layer = NewImage(image.width(), image.height());
    {
        // The inner block ends this painter before the layer is drawn onto image.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        QPainterPath inner;
        inner.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        // Only the coverage of this shape matters, not the black: SourceIn swaps the colour and
        // keeps the smooth alpha of the rounded corners.
        lp.fillPath(inner, Qt::black);
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // QRect::bottom() is the last row inside the rectangle, so a face 21 high gets rows 1 to
        // 19 and leaves rows 0 and 20 to the border. fill receives the row counted from the top of
        // r.
        for (int row = r.top() + 1; row < r.bottom(); ++row) {
            lp.fillRect(r.left(), row, r.width(), 1, fill(row - r.top()));
        }
        if (sideHighlights && c.highlight.isValid()) {
            // SourceAtop keeps the layer's alpha, so the side lines cannot spill past the rounded
            // corners. They cover the columns just inside the left and right border and leave out
            // the first and last face rows; with a height of 21 that is rows 2 to 18.
            lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            for (int row = r.top() + 2; row < r.bottom() - 1; ++row) {
                const QColor side = Mix(fill(row - r.top()), c.highlight, 0.55);
                lp.fillRect(r.left() + 1, row, 1, 1, side);
                lp.fillRect(r.right() - 1, row, 1, 1, side);
            }
        }
    }
    p.drawImage(0, 0, layer);
}

// The nine-slice source of every text button. Rows 8 to 12 are one flat band and columns 10
// to 51 do not vary across, so corners of 10 × 10, a 10 × 5 centre block from (10, 8) and
// edges taken from column 11 compose a seamless face of any size.
QImage TextFace(const Theme& t, State s)
{
    const FaceColours& c = Colours(t, s);
    QImage image = NewImage(62, 21);
    // Row 1 is the highlight line, or a blend of border and top colour when the theme has no valid
    // highlight. Rows 2 to 7 mix with factors 0 to 5/6, so the flat band at row 8 continues the
    // ramp; rows 13 to 19 go from 1/7 to exactly 1.
    auto row = [&c](int y) {
        if (y == 1) {
            return c.highlight.isValid() ? c.highlight : Mix(c.border, c.top, 0.55);
        }
        if (y <= 7) {
            return Mix(c.top, c.middle, (y - 2) / 6.0);
        }
        if (y <= 12) {
            return c.middle;
        }
        return Mix(c.middle, c.bottom, (y - 12) / 7.0);
    };
    RaisedFace(image, QRect(0, 0, 62, 21), 3.5, c, row, true);
    return image;
}

// A 15 × 15 check box, ticked or not.
QImage CheckBox(const Theme& t, State s, bool ticked)
{
    QImage image = NewImage(15, 15);
    // A copy, because the highlight is cleared below and the theme itself must stay as it is.
    FaceColours c = Colours(t, s);
    const QColor ground = s == State::Disabled ? QColor(244, 244, 244) : QColor(255, 255, 255);
    // A pressed box is shaded between the state's top and middle colours; otherwise the shading
    // runs from a tinted ground to the plain one. Disabled then sets both ends to the same grey,
    // which makes the box flat.
    QColor from = s == State::Pressed ? c.top : Mix(c.bottom, ground, 0.35);
    QColor to = s == State::Pressed ? c.middle : ground;
    if (s == State::Disabled) {
        from = to = ground;
    }
    c.highlight = QColor();
    // The face rows of a 15-pixel box are 1 to 13, so (y - 1) / 12 covers 0 to 1 exactly.
    RaisedFace(
        image, QRect(0, 0, 15, 15), 2.5, c, [&](int y) { return Mix(from, to, (y - 1) / 12.0); },
        false);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (s == State::Hot) {
        // The hot box shows a soft ring just inside its outline.
        p.setPen(QPen(Mix(c.middle, c.bottom, 0.6), 1));
        p.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 1.5, 1.5);
    }
    if (ticked) {
        const QColor mark = s == State::Disabled ? QColor(168, 168, 168) : t.checkMark;
        // Round caps and joins soften the ends and the corner of the 2-pixel stroke, which is
        // drawn last so that it lies over the hot ring.
        p.setPen(QPen(mark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{3.8, 7.4}, {6.3, 9.9}, {11.2, 4.6}};
        p.drawPolyline(tick, 3);
    }
    return image;
}

// The drop-down arrow button: a small raised face with a dark triangle, 15 × 15 like every
// drop-down button of the layouts (a bigger picture would lose its right and bottom edges).
QImage DropDown(const Theme& t, State s)
{
    const FaceColours& c = Colours(t, s);
    QImage image = NewImage(kSmallButtonSize, kSmallButtonSize);
    // Same scheme as TextFace on fewer rows: rows 2 to 6 mix with factors 0 to 0.8, row 7 is the
    // middle colour, and rows 8 to 13 go from 1/6 to 1.
    RaisedFace(
        image, QRect(0, 0, kSmallButtonSize, kSmallButtonSize), 2.5, c,
        [&c](int y) {
            if (y == 1) {
                return c.highlight.isValid() ? c.highlight : Mix(c.border, c.top, 0.55);
            }
            return y < 7 ? Mix(c.top, c.middle, (y - 2) / 5.0)
                         : Mix(c.middle, c.bottom, (y - 7) / 6.0);
        },
        true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(s == State::Disabled ? QColor(170, 170, 170) : t.labelText);
    // The arrow moves down 1 pixel while pressed, its top edge from 5.5 to 6.5, as the title-strip
    // glyphs do.
    const int dy = s == State::Pressed ? 1 : 0;
    const QPointF arrow[] = {{3.5, 5.5 + dy}, {11.5, 5.5 + dy}, {7.5, 9.5 + dy}};
    p.drawPolygon(arrow, 3);
    return image;
}

// The glyphs of the title-strip buttons, drawn about x = 8.5 in one colour (a 17 × 15 box;
// TitleButton shifts them to the middle of its 15 × 15 picture).
void DrawGlyph(QPainter& p, const QString& name, const QColor& colour)
{
    // Each branch sets its own pen, brush or font, and the restore at the end undoes them, so the
    // function can be called twice on one painter. A name without a branch draws nothing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPen thin(colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thick(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen line(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setBrush(Qt::NoBrush);

    if (name == u"关闭") {
        p.setPen(thick);
        p.drawLine(QPointF(5.5, 4.5), QPointF(11.5, 10.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(5.5, 10.5));
    } else if (name == u"最小") {
        p.fillRect(5, 9, 7, 2, colour);
    } else if (name == u"更新") {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const QPointF head[] = {{8.5, 2.5}, {12.5, 6.5}, {4.5, 6.5}};
        p.drawPolygon(head, 3);
        p.fillRect(7, 6, 3, 4, colour);
        p.fillRect(4, 11, 9, 1, colour);
    } else if (name == u"帮助") {
        // The question mark is text, so its shape depends on the installed fonts; Qt substitutes
        // another family if this one is absent. The rectangle is the full 17 x 15 glyph box, which
        // centres it on x = 8.5.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(13);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, 17, 15), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == u"打开") {
        QPainterPath folder;
        folder.moveTo(3.5, 4.5);
        folder.lineTo(7.0, 4.5);
        folder.lineTo(8.5, 6.0);
        folder.lineTo(13.5, 6.0);
        folder.lineTo(13.5, 11.5);
        folder.lineTo(3.5, 11.5);
        folder.closeSubpath();
        p.setPen(line);
        // The folder is filled with the glyph colour at 35 percent of full opacity under a solid
        // outline, so it still works as a one-colour glyph on any ground.
        QColor wash = colour;
        wash.setAlphaF(0.35f);
        p.setBrush(wash);
        p.drawPath(folder);
        p.drawLine(QPointF(3.5, 7.5), QPointF(13.5, 7.5));
    } else if (name == u"皮肤") {
        const QPointF shirt[] = {{6.5, 3.5},  {3.5, 5.5},   {4.8, 8.0},  {6.0, 7.2},
                                 {6.0, 11.5}, {11.0, 11.5}, {11.0, 7.2}, {12.2, 8.0},
                                 {13.5, 5.5}, {10.5, 3.5},  {9.5, 4.7},  {7.5, 4.7}};
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(shirt, 12);
    } else if (name == u"月历" || name == u"今日") {
        // Both calendar glyphs share the frame, the header bar and the two rings; they differ only
        // in the inside, six single-pixel days or one 3 x 3 block.
        p.setPen(line);
        p.drawRect(QRectF(4.5, 4.5, 8, 7));
        p.fillRect(4, 4, 9, 2, colour);
        p.fillRect(6, 3, 1, 1, colour);
        p.fillRect(10, 3, 1, 1, colour);
        if (name == u"月历") {
            for (int y : {7, 9}) {
                for (int x : {6, 8, 10}) {
                    p.fillRect(x, y, 1, 1, colour);
                }
            }
        } else {
            p.fillRect(7, 7, 3, 3, colour);
        }
    } else if (name == u"时钟") {
        p.setPen(thin);
        p.drawEllipse(QPointF(8.5, 7.5), 4.6, 4.6);
        p.setPen(QPen(colour, 1.1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 7.5), QPointF(8.5, 4.6));
        p.drawLine(QPointF(8.5, 7.5), QPointF(10.8, 8.8));
    } else if (name == u"查看") {
        QPainterPath eye;
        eye.moveTo(3.0, 7.5);
        eye.quadTo(8.5, 1.8, 14.0, 7.5);
        eye.quadTo(8.5, 13.2, 3.0, 7.5);
        p.setPen(thin);
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(8.5, 7.5), 2.0, 2.0);
    } else if (name == u"刷新") {
        const QRectF ring(4.3, 3.3, 8.4, 8.4);
        QPainterPath arc;
        arc.arcMoveTo(ring, 60);
        // Qt measures angles counter-clockwise from three o'clock, so the arc runs from 60 to 340
        // degrees and leaves a gap of 80 on the right. The arrowhead below sits over the start of
        // the arc at 60 degrees.
        arc.arcTo(ring, 60, 280);
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const QPointF head[] = {{9.3, 1.6}, {13.4, 3.7}, {9.9, 6.4}};
        p.drawPolygon(head, 3);
    } else if (name == u"查询") {
        p.setPen(QPen(colour, 1.4));
        p.drawEllipse(QPointF(7.5, 6.5), 3.3, 3.3);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.2, 9.2), QPointF(12.8, 11.8));
    }
    p.restore();
}

// A title-strip button, 15 × 15 like the title-strip buttons of every layout. Its ground is
// the strip itself (rows 5 to 19, where the painter places these buttons), so the normal
// picture blends into the strip while staying opaque.
QImage TitleButton(const Theme& t, const QString& name, State s)
{
    constexpr int size = kSmallButtonSize;
    QImage image = NewImage(size, size);
    QPainter p(&image);
    for (int y = 0; y < size; ++y) {
        // Picture row 0 takes the colour of strip row 5 and row 14 that of row 19. If the buttons
        // are placed at another height, this offset has to follow, or a seam shows around them.
        p.fillRect(0, y, size, 1, TitleRowColour(t, y + 5));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-(kGlyphBoxWidth - size) / 2.0, 0);
    // Given in the shifted coordinates: x = 1.5 here is 0.5 in the picture, so the 14-pixel tile
    // with its 1-pixel outline fills the 15 x 15 button.
    const QRectF tile((kGlyphBoxWidth - size) / 2.0 + 0.5, 0.5, size - 1, size - 1);
    const bool close = name == u"关闭";
    // Normal and Disabled get no tile and show only the strip with the glyph. Only the close
    // button turns red; the others lighten when hot and darken when pressed.
    if (s == State::Hot) {
        if (close) {
            QLinearGradient red(0, 0, 0, 15);
            red.setColorAt(0, QColor(246, 110, 92));
            red.setColorAt(1, QColor(212, 48, 36));
            p.setBrush(red);
            p.setPen(QColor(150, 28, 20));
        } else {
            p.setBrush(QColor(255, 255, 255, 72));
            p.setPen(QColor(255, 255, 255, 190));
        }
        p.drawRoundedRect(tile, 2.5, 2.5);
    } else if (s == State::Pressed) {
        if (close) {
            p.setBrush(QColor(176, 34, 24));
            p.setPen(QColor(120, 20, 12));
        } else {
            p.setBrush(QColor(0, 0, 0, 56));
            p.setPen(t.frameBorder);
        }
        p.drawRoundedRect(tile, 2.5, 2.5);
    }

    const int shift = s == State::Pressed ? 1 : 0;
    QColor glyph(255, 255, 255);
    if (s == State::Disabled) {
        // A disabled glyph is faint white and has no shadow.
        glyph.setAlpha(96);
    } else {
        QColor shadow = t.frameBorder;
        // The shadow is weaker on the red tile of a hot or pressed close button than on the strip
        // or the other tiles.
        shadow.setAlpha(close && s != State::Normal ? 90 : 150);
        p.save();
        p.translate(0, 1 + shift);
        // The shadow goes first and 1 pixel lower, so the glyph painted next covers all but its
        // lower edge. When pressed both move down together, to offsets 2 and 1.
        DrawGlyph(p, name, shadow);
        p.restore();
    }
    p.save();
    p.translate(0, shift);
    DrawGlyph(p, name, glyph);
    p.restore();
    return image;
}

} // namespace

// Returns 4 states times 16 pictures, 64 in all, grouped by state. A picture's name is the state
// prefix followed by the button name, for example 正常按钮 for the normal text button.
QList<NamedPicture> ButtonPictures(const Theme& theme)
{
    // Each entry must match a name DrawGlyph compares with; otherwise the button would come out
    // without a glyph.
    static const QString kTitleNames[] = {
        QStringLiteral("关闭"), QStringLiteral("最小"), QStringLiteral("更新"),
        QStringLiteral("帮助"), QStringLiteral("打开"), QStringLiteral("皮肤"),
        QStringLiteral("月历"), QStringLiteral("今日"), QStringLiteral("时钟"),
        QStringLiteral("查看"), QStringLiteral("刷新"), QStringLiteral("查询")};

    QList<NamedPicture> pictures;
    for (int k = 0; k < 4; ++k) {
        const State s = static_cast<State>(k);
        const QString& prefix = kStates[k];
        pictures.append({prefix + QStringLiteral("按钮"), TextFace(theme, s)});
        pictures.append({prefix + QStringLiteral("选择"), CheckBox(theme, s, false)});
        pictures.append({prefix + QStringLiteral("选中"), CheckBox(theme, s, true)});
        pictures.append({prefix + QStringLiteral("下拉"), DropDown(theme, s)});
        for (const QString& name : kTitleNames) {
            pictures.append({prefix + name, TitleButton(theme, name, s)});
        }
    }
    return pictures;
}

} // namespace skingen
