/*
 * Paints three kinds of finished picture with QPainter: a help balloon, the about-box banner and
 * the small skin previews. Each function makes its own image, paints it back to front and returns
 * it, and no state is shared between calls. The balloon and the banner are laid out in fixed pixel
 * coordinates, so text, shapes and image size have to be changed together. The previews hold no
 * drawing of their own: they scale the painter and hand it to DrawMainWindow.
 */
#include "Pictures.h"
#include "Mockups.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

namespace imagegen {

QImage HelpTip()
{
    // A balloon whose point reaches left, towards the side bar's help button.
    QImage img = NewImage(216, 88, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets centre the 1-pixel outline on whole pixels: the body runs from 9.5 to
    // 215.5 across and 0.5 to 87.5 down, so its stroke just fits the 216 x 88 image.
    const QRectF body(9.5, 0.5, 206, 87);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QPainterPath point;
    point.moveTo(10.5, 54);
    point.lineTo(0.5, 66);
    point.lineTo(10.5, 70);
    point.closeSubpath();
    // The point's base at x = 10.5 lies 1 pixel inside the body's left edge at 9.5, so the union
    // merges both into one outline. Drawn as separate paths, the border would run across the base
    // of the point.
    path = path.united(point);
    QLinearGradient g(0, 0, 0, 88);
    g.setColorAt(0, QColor(255, 253, 236));
    g.setColorAt(1, QColor(255, 243, 196));
    p.setPen(QPen(QColor(214, 160, 50), 1));
    p.setBrush(g);
    p.drawPath(path);

    // A question-mark badge and the text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 130, 28));
    p.drawEllipse(QRectF(19, 9, 20, 20));
    Text(p, QRect(19, 9, 20, 20), QStringLiteral("?"), Font(15, QFont::Bold), Qt::white,
         Qt::AlignCenter);
    Text(p, QRect(45, 8, 160, 22), QStringLiteral("第一次使用？"), Font(14, QFont::Bold),
         QColor(120, 64, 0));
    p.setFont(Font(12));
    p.setPen(QColor(70, 52, 20));
    p.drawText(QRect(20, 34, 188, 34), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("点击左侧的“帮助”按钮，查看登录、查询和备份等使用说明。"));
    Text(p, QRect(20, 67, 188, 16), QStringLiteral("单击此提示后不再显示"), Font(11),
         QColor(150, 120, 70), Qt::AlignRight | Qt::AlignVCenter);
    return img;
}

QImage AboutPicture()
{
    QImage img = NewImage(400, 200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(255, 255, 255));
    sky.setColorAt(0.6, QColor(232, 242, 252));
    sky.setColorAt(1, QColor(206, 226, 246));
    p.fillRect(img.rect(), sky);

    // Misty hills and a boat along the bottom: the name's mountain mist and boat.
    auto hill = [&](double base, double amp, double phase, const QColor& c) {
        // The sine weights 0.6 and 0.4 add up to 1, so the ridge stays within base ± amp:
        // hill(160, 12, ...) keeps y between 148 and 172. Steps of 8 land exactly on x = 400,
        // where the shape drops to the bottom edge and closes.
        QPainterPath h;
        h.moveTo(0, 200);
        h.lineTo(0, base);
        for (int x = 0; x <= 400; x += 8) {
            const double y = base - amp * (0.6 * std::sin((x + phase) / 58.0) +
                                           0.4 * std::sin((x + phase * 1.7) / 23.0));
            h.lineTo(x, y);
        }
        h.lineTo(400, 200);
        h.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(h);
    };
    hill(160, 12, 20, QColor(176, 206, 236, 150));
    hill(170, 9, 140, QColor(120, 168, 222, 170));
    QLinearGradient water(0, 176, 0, 200);
    water.setColorAt(0, QColor(46, 116, 200));
    water.setColorAt(1, QColor(22, 78, 156));
    // Painted after the hills, so it covers their lower parts and gives them a straight shore at y
    // = 176.
    p.fillRect(QRect(0, 176, 400, 24), water);
    // The boat on the water line.
    QPainterPath boat;
    boat.moveTo(318, 176);
    boat.lineTo(350, 176);
    boat.quadTo(344, 182, 334, 182);
    boat.quadTo(324, 182, 318, 176);
    // The pen is still NoPen from hill(), so the hull is filled without an outline.
    p.setBrush(QColor(36, 50, 70));
    p.drawPath(boat);
    p.setPen(QPen(QColor(36, 50, 70), 1.2));
    p.drawLine(QPointF(333, 176), QPointF(333, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath sail;
    sail.moveTo(334, 161);
    sail.lineTo(346, 174);
    sail.lineTo(334, 174);
    sail.closeSubpath();
    p.drawPath(sail);

    // Logo and name. The version label of the window sits at 168,107 (64 x 16), just
    // after the "版本：" drawn here, on the light sky.
    p.save();
    p.translate(44, 38);
    DrawAddressBook(p, 68, QColor(46, 128, 222), QColor(20, 78, 156));
    p.restore();
    Text(p, QRect(124, 48, 260, 48), QStringLiteral("岚舟通讯录"), Font(36, QFont::Bold),
         QColor(24, 76, 150));
    Text(p, QRect(124, 107, 42, 16), QStringLiteral("版本："), Font(12), QColor(58, 74, 92));
    Text(p, QRect(124, 128, 260, 18), QStringLiteral("联系人管理 · 快速查询 · 数据备份"), Font(12),
         QColor(88, 104, 124));
    Text(p, QRect(12, 182, 300, 16), QStringLiteral("版权所有 © vozuvov  保留所有权利"), Font(11),
         QColor(230, 240, 252));
    return img;
}

QImage SkinPreview(bool blue)
{
    // The main window in miniature, drawn as vectors at the small scale so edges stay clean.
    QImage img = NewImage(280, 170);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Both factors come to about 0.368, so proportions hold and the 760 x 462 design fills the
    // picture.
    p.scale(280.0 / 760.0, 170.0 / 462.0);
    MainMockOptions o;
    // Text is set larger than the defaults because it shrinks too: 15 design pixels end up about
    // 5.5 high.
    o.captionPx = 15;
    o.rowHeight = 20;
    o.cellPx = 13;
    o.rows = 8;
    DrawMainWindow(p, blue ? BluePalette() : OrangePalette(), o);
    return img;
}

} // namespace imagegen
