/*
 * Draws the fifteen 16 × 16 icons of a skin in code, with some colours taken from the theme.
 * IconPictures walks a list of names and calls Icon for each, which picks a drawing by comparing
 * the name and uses Person, Badge, Tray and Arrow for shapes that icons share. Shapes are painted
 * back to front, so the order of calls within a drawing decides what covers what. The helpers
 * leave their pen and brush set on the painter, so the next shape has to set its own. Coordinates
 * often end in .5 because a one pixel pen centred there fills whole pixels and stays sharp.
 */
#include "Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace skingen {

namespace {

// The painter treats pure white as transparent, so light parts of an icon use this instead.
const QColor kLight(252, 252, 252);
const QColor kGreen(36, 156, 52);
const QColor kGreenDark(18, 110, 30);
const QColor kRed(222, 52, 40);
const QColor kRedDark(150, 24, 16);
const QColor kInk(60, 66, 78);

// The ends are y positions in the painter's coordinates, not relative to the shape. Above top and
// below bottom the end colours simply continue.
QLinearGradient Vertical(double top, double bottom, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// dx moves the whole figure sideways to make room for something beside it.
void Person(QPainter& p, const Theme& t, double dx = 0)
{
    p.setPen(QPen(t.accentDark, 1));
    p.setBrush(Vertical(1, 7, Mix(t.accent, kLight, 0.45), t.accent));
    p.drawEllipse(QPointF(6.5 + dx, 4.5), 3.0, 3.0);
    QPainterPath body;
    body.moveTo(1.5 + dx, 14.5);
    // The curve does not reach its control points: at the middle y is (14.5 + 6 * 9 + 14.5) / 8,
    // about 10.4, which leaves a gap below the head, whose circle ends at 7.5.
    body.cubicTo(1.5 + dx, 9.0, 11.5 + dx, 9.0, 11.5 + dx, 14.5);
    body.closeSubpath();
    p.setBrush(Vertical(8, 15, Mix(t.accent, kLight, 0.3), t.accentDark));
    p.drawPath(body);
}

// A disc in the lower right corner. Radius 4 and half the pen take it from 7 to 16, exactly to the
// icon's edge. The bars are five pixels long and centred on 11.5 like the disc; without plus the
// level bar stands alone.
void Badge(QPainter& p, const QColor& fill, const QColor& edge, bool plus)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawEllipse(QPointF(11.5, 11.5), 4.0, 4.0);
    p.fillRect(9, 11, 5, 1, kLight);
    if (plus) {
        p.fillRect(11, 9, 1, 5, kLight);
    }
}

// The rim dips to 11.5 in the middle, which leaves a notch for an arrow.
void Tray(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Vertical(9, 15, QColor(228, 230, 236), QColor(176, 182, 194)));
    QPainterPath tray;
    tray.moveTo(1.5, 9.5);
    tray.lineTo(4.5, 9.5);
    tray.lineTo(5.5, 11.5);
    tray.lineTo(10.5, 11.5);
    tray.lineTo(11.5, 9.5);
    tray.lineTo(14.5, 9.5);
    tray.lineTo(14.5, 14.5);
    tray.lineTo(1.5, 14.5);
    tray.closeSubpath();
    p.drawPath(tray);
}

// The two outlines mirror each other about y 5.5. Both end at 10.5, one unit above the floor of
// the tray's notch, so the arrow stands clear of it.
void Arrow(QPainter& p, bool down, const QColor& fill, const QColor& edge)
{
    QPainterPath a;
    if (down) {
        a.moveTo(6.5, 0.5);
        a.lineTo(9.5, 0.5);
        a.lineTo(9.5, 5.5);
        a.lineTo(12.5, 5.5);
        a.lineTo(8.0, 10.5);
        a.lineTo(3.5, 5.5);
        a.lineTo(6.5, 5.5);
    } else {
        a.moveTo(8.0, 0.5);
        a.lineTo(12.5, 5.5);
        a.lineTo(9.5, 5.5);
        a.lineTo(9.5, 10.5);
        a.lineTo(6.5, 10.5);
        a.lineTo(6.5, 5.5);
        a.lineTo(3.5, 5.5);
    }
    a.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPath(a);
}

// A name that matches no branch gives a plain white picture, which turns fully transparent when
// white is keyed out. The format has no alpha, so soft edges are blended with the white ground
// here.
QImage Icon(const Theme& t, const QString& name)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    if (name == u"确定") {
        // The same line is drawn twice, dark at 3.6 and green at 2.0, which leaves a dark rim of
        // 0.8 on both sides.
        p.setPen(QPen(kGreenDark, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{2.8, 8.4}, {6.3, 11.9}, {13.2, 4.2}};
        p.drawPolyline(tick, 3);
        p.setPen(QPen(kGreen, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(tick, 3);
    } else if (name == u"取消") {
        p.setPen(QPen(kRedDark, 1));
        p.setBrush(Vertical(1, 15, QColor(250, 118, 100), kRed));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(kLight, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    } else if (name == u"导入") {
        Tray(p);
        Arrow(p, true, kGreen, kGreenDark);
    } else if (name == u"导出") {
        Tray(p);
        Arrow(p, false, t.accent, t.accentDark);
    } else if (name == u"压缩") {
        // A parcel with a zip down its middle.
        p.setPen(QPen(QColor(128, 84, 30), 1));
        p.setBrush(Vertical(2, 15, QColor(240, 206, 140), QColor(206, 150, 72)));
        p.drawRect(QRectF(1.5, 3.5, 13, 11));
        p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
        p.fillRect(7, 4, 2, 11, QColor(90, 90, 100));
        // Teeth alternate: the left ones are on rows 5, 7, 9, 11 and 13, the right ones a row
        // lower. The last right tooth is on row 14, where the strip ends too.
        for (int y = 5; y < 14; y += 2) {
            p.fillRect(6, y, 1, 1, QColor(90, 90, 100));
            p.fillRect(9, y + 1, 1, 1, QColor(90, 90, 100));
        }
    } else if (name == u"恢复") {
        // Turning back: an arc ending in an arrow head, as undo.
        QPainterPath arc;
        const QRectF ring(2.5, 3.5, 11, 11);
        // Angles are in degrees, counter-clockwise from three o'clock. The arc starts at the upper
        // left and runs 250 degrees clockwise to just past the bottom. Without arcMoveTo, arcTo
        // would first draw a line from the path's origin.
        arc.arcMoveTo(ring, 150);
        arc.arcTo(ring, 150, -250);
        p.setPen(QPen(kGreenDark, 3.4, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::FlatCap));
        p.drawPath(arc);
        p.setPen(QPen(kGreenDark, 1));
        // The brush is set after the arc is drawn, because drawPath would otherwise fill the open
        // arc as well. The head is centred near (3.2, 6.3), where the arc starts.
        p.setBrush(kGreen);
        const QPointF head[] = {{0.5, 4.5}, {6.5, 4.0}, {3.0, 9.5}};
        p.drawPolygon(head, 3);
    } else if (name == u"备份") {
        // A database drum.
        const QColor side = Mix(t.accent, QColor(120, 130, 150), 0.5);
        p.setPen(QPen(t.accentDark, 1));
        p.setBrush(Vertical(0, 16, Mix(side, kLight, 0.35), t.accentDark));
        // The path is left open at the top, so no line is drawn there; the ellipse that follows
        // covers the gap, being widest at y 3.5, where the sides begin.
        QPainterPath drum;
        drum.moveTo(2.5, 3.5);
        drum.lineTo(2.5, 12.5);
        drum.cubicTo(2.5, 15.8, 13.5, 15.8, 13.5, 12.5);
        drum.lineTo(13.5, 3.5);
        p.drawPath(drum);
        p.setBrush(Mix(side, kLight, 0.55));
        p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
        // The bands are open curves and would be filled as bowls if a brush were still set.
        p.setBrush(Qt::NoBrush);
        QPen band(Mix(t.accentDark, kLight, 0.25), 1);
        p.setPen(band);
        QPainterPath rings;
        rings.moveTo(2.5, 7.0);
        rings.cubicTo(2.5, 9.5, 13.5, 9.5, 13.5, 7.0);
        rings.moveTo(2.5, 10.0);
        rings.cubicTo(2.5, 12.5, 13.5, 12.5, 13.5, 10.0);
        p.drawPath(rings);
    } else if (name == u"查询") {
        // The handle comes first, so that the lens covers the round cap reaching back under its
        // rim.
        p.setPen(QPen(QColor(112, 70, 28), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.3, 10.3), QPointF(13.8, 13.8));
        p.setPen(QPen(QColor(60, 70, 90), 1.5));
        p.setBrush(Vertical(2, 11, QColor(226, 242, 255), QColor(150, 200, 245)));
        p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
        p.setPen(QPen(kLight, 1.2, Qt::SolidLine, Qt::RoundCap));
        // Unlike QPainterPath, drawArc counts in sixteenths of a degree. This glint runs from 100
        // to 170 degrees, at the upper left of the glass.
        p.drawArc(QRectF(3.6, 3.6, 5.8, 5.8), 100 * 16, 70 * 16);
    } else if (name == u"登录") {
        // Shifted one pixel left; the arrow is drawn afterwards and lies over the body's right
        // side.
        Person(p, t, -1);
        p.setPen(QPen(kGreenDark, 1));
        p.setBrush(kGreen);
        const QPointF arrow[] = {{8.5, 9.5},   {11.5, 9.5},  {11.5, 7.0}, {15.5, 11.5},
                                 {11.5, 15.5}, {11.5, 13.5}, {8.5, 13.5}};
        p.drawPolygon(arrow, 7);
    } else if (name == u"密码") {
        p.setPen(QPen(QColor(96, 100, 112), 2.0));
        p.setBrush(Qt::NoBrush);
        // The upper half of an ellipse centred on y 6, where the two straight legs take over. They
        // run on to 8, and the lock's body, drawn next from 7.5, hides their ends.
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6.0), QPointF(4.5, 8.0));
        p.drawLine(QPointF(11.5, 6.0), QPointF(11.5, 8.0));
        p.setPen(QPen(QColor(150, 100, 8), 1));
        p.setBrush(Vertical(7, 15, QColor(255, 222, 100), QColor(224, 156, 18)));
        p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1.2, 1.2);
        p.fillRect(7, 10, 2, 3, QColor(110, 70, 10));
    } else if (name == u"帮助") {
        p.setPen(QPen(t.accentDark, 1));
        p.setBrush(Vertical(1, 15, Mix(t.accent, kLight, 0.4), t.accent));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(kLight);
        p.drawText(QRectF(0, 0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == u"设置") {
        // A gear of eight teeth.
        QPainterPath gear;
        const QPointF c(8, 8);
        for (int k = 0; k < 8; ++k) {
            QTransform turn;
            // Qt applies the later call first: a tooth is turned about the origin and then moved
            // to the centre. It reaches from 7.2 in to 3.2, well inside the disc of 5.2, so no gap
            // opens at its root.
            turn.translate(c.x(), c.y());
            turn.rotate(k * 45.0);
            gear.addPolygon(turn.map(QPolygonF(QRectF(-1.6, -7.2, 3.2, 4))));
        }
        gear.addEllipse(c, 5.2, 5.2);
        // Teeth and disc overlap, and the default odd-even rule would turn the overlaps into
        // holes. With winding fill, simplified merges them into one outline, so the pen draws no
        // inner edges. The hole is cut out after that.
        gear.setFillRule(Qt::WindingFill);
        QPainterPath solid = gear.simplified();
        QPainterPath hole;
        hole.addEllipse(c, 2.0, 2.0);
        solid = solid.subtracted(hole);
        p.setPen(QPen(QColor(70, 76, 90), 1));
        p.setBrush(Vertical(1, 15, QColor(190, 196, 208), QColor(120, 128, 144)));
        p.drawPath(solid);
    } else if (name == u"添加") {
        Person(p, t);
        Badge(p, kGreen, kGreenDark, true);
    } else if (name == u"修改") {
        // A pencil across the square.
        QTransform turn;
        // The pencil is drawn lying along the x axis around the origin, its point at -8. The turn
        // of -45 degrees puts the point at the lower left, near (2.3, 13.7), and the rubber at the
        // upper right.
        turn.translate(8, 8);
        turn.rotate(-45);
        p.setTransform(turn);
        p.setPen(QPen(QColor(120, 80, 10), 0.9));
        p.setBrush(Vertical(-2, 2, QColor(255, 220, 90), QColor(232, 160, 20)));
        p.drawRect(QRectF(-4.5, -2.0, 9.5, 4.0));
        p.setBrush(QColor(236, 120, 130));
        p.drawRect(QRectF(5.0, -2.0, 2.5, 4.0));
        p.setBrush(QColor(240, 214, 170));
        const QPointF tip[] = {{-4.5, -2.0}, {-8.0, 0.0}, {-4.5, 2.0}};
        p.drawPolygon(tip, 3);
        // No pen here, so the brown outline is not drawn around the dark lead.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        const QPointF lead[] = {{-6.8, -0.7}, {-8.2, 0.0}, {-6.8, 0.7}};
        p.drawPolygon(lead, 3);
        p.resetTransform();
    } else if (name == u"删除") {
        // A waste bin.
        p.setPen(QPen(QColor(70, 78, 96), 1));
        p.setBrush(Vertical(4, 15, QColor(206, 212, 224), QColor(136, 146, 166)));
        QPainterPath bin;
        bin.moveTo(3.5, 4.5);
        bin.lineTo(12.5, 4.5);
        bin.lineTo(11.5, 14.5);
        bin.lineTo(4.5, 14.5);
        bin.closeSubpath();
        p.drawPath(bin);
        p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        // The lid follows the bin and covers its top edge; the handle above is outline only.
        p.setBrush(QColor(110, 120, 140));
        p.drawRect(QRectF(1.5, 2.5, 13, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(6.5, 0.5, 3, 2));
    }
    return image;
}

} // namespace

// Each name serves twice: as the key that Icon compares and, with 图标 added, as the entry name, so
// 确定 becomes 确定图标. A new icon needs both a name here and a branch in Icon.
QList<NamedPicture> IconPictures(const Theme& theme)
{
    static const QString kNames[] = {
        QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("导入"),
        QStringLiteral("导出"), QStringLiteral("压缩"), QStringLiteral("恢复"),
        QStringLiteral("备份"), QStringLiteral("查询"), QStringLiteral("登录"),
        QStringLiteral("密码"), QStringLiteral("帮助"), QStringLiteral("设置"),
        QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除")};
    QList<NamedPicture> icons;
    for (const QString& name : kNames) {
        icons.append({name + QStringLiteral("图标"), Icon(theme, name)});
    }
    return icons;
}

} // namespace skingen
