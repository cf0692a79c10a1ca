/*
 * Draws schematic copies of two program windows with sample contacts: the main window at 760 x 462
 * and the query strip at 326 x 32. Both paint from the origin in fixed coordinates, so a caller
 * moves or scales the painter first. The main window is painted from back to front, and the login
 * and search strips come last because they cover list rows. The help pages place their callouts by
 * these coordinates, so a change of layout here has to be followed there.
 */
#include "Mockups.h"

#include <QLinearGradient>

namespace imagegen {

namespace {

struct SampleContact {
    const char16_t* name;
    const char16_t* phone;
    const char16_t* mobile;
    const char16_t* group;
    const char16_t* note;
};

// Shown from the top in this order, the pinyin order of the names. The list never shows more
// contacts than this table holds, whatever number of rows is asked for.
const SampleContact kSamples[] = {
    {u"陈静", u"021-54382210", u"13902110832", u"同事", u"市场部"},
    {u"李小明", u"010-62550101", u"13800135678", u"朋友", u"大学同学"},
    {u"刘洋", u"0571-87021166", u"13757102233", u"客户", u"每月初回访"},
    {u"王芳", u"020-87314455", u"13520008866", u"家人", u"表姐"},
    {u"杨帆", u"0755-26339080", u"18675501234", u"客户", u"华南代理"},
    {u"张三", u"010-88886666", u"13910000001", u"朋友", u"羽毛球搭档"},
    {u"赵强", u"028-85517373", u"15828004567", u"同事", u"技术支持"},
    {u"周敏", u"027-87663030", u"13327009090", u"朋友", u""},
};

QString S(const char16_t* s)
{
    // No length is passed, so the text has to end with a zero, as the literals above do.
    return QString::fromUtf16(s);
}

// Divides a strip of given size into caption, box and button according to the font. At 359 x 30
// with 15 pixel text the pad is 5, the caption gets 75, enough for five full-width characters, the
// button 60, and the box the remaining 359 - 75 - 60 - 20 = 204.
void Strip(QPainter& p, const QRect& r, const Palette& pal, int captionPx, const QString& label,
           const QString& button)
{
    p.setPen(pal.stripLine);
    p.setBrush(pal.stripFill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int pad = r.height() / 6;
    const int labelW = captionPx * 5;
    Text(p, QRect(r.left() + pad, r.top(), labelW, r.height()), label, Font(captionPx),
         QColor(0, 0, 0));
    const int buttonW = captionPx * 4;
    const QRect box(r.left() + pad + labelW, r.top() + pad, r.width() - labelW - buttonW - 4 * pad,
                    r.height() - 2 * pad);
    p.setPen(QColor(164, 162, 158));
    p.setBrush(pal.boxFill);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    ButtonFace(p, QRect(r.right() - pad - buttonW, r.top() + pad, buttonW, r.height() - 2 * pad),
               pal, button, captionPx);
}

} // namespace

void DrawMainWindow(QPainter& p, const Palette& pal, const MainMockOptions& o)
{
    const QRect all(0, 0, 760, 462);
    p.fillRect(all, pal.background);
    TitleStrip(p, all, pal, QStringLiteral("岚舟通讯录"), 30, qMax(13, o.captionPx));
    p.setPen(pal.frame);
    p.setBrush(Qt::NoBrush);
    // The outline follows the title strip, so that the strip cannot paint over it.
    p.drawRect(all.adjusted(0, 0, -1, -1));

    // Side bar and its buttons.
    const QRect side(8, 44, 82, 409);
    QLinearGradient sg(side.topLeft(), side.bottomLeft());
    sg.setColorAt(0, pal.sideTop);
    sg.setColorAt(1, pal.sideBottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawRoundedRect(side, 6, 6);
    p.restore();
    const QStringList captions = {
        QStringLiteral("查看"), QStringLiteral("添加"), QStringLiteral("修改"),
        QStringLiteral("删除"), QStringLiteral("查询"), QStringLiteral("备份"),
        QStringLiteral("设置"), QStringLiteral("密码"), QStringLiteral("帮助")};
    for (int i = 0; i < captions.size(); ++i) {
        // Nine buttons at a step of 44 end at y 436, inside the bar, which ends at 453. A tenth
        // would not fit.
        ButtonFace(p, QRect(17, 56 + i * 44, 64, 28), pal, captions[i], o.captionPx);
    }

    // The list panel: header, striped rows.
    const QRect panel(95, 44, 657, 409);
    p.fillRect(panel, Qt::white);
    p.setPen(pal.buttonBorder);
    p.drawRect(panel.adjusted(0, 0, -1, -1));
    // Grows with the caption font: 24 gives 34, while small fonts keep 22. A higher header leaves
    // less room for rows.
    const int headerH = qMax(22, o.captionPx + 10);
    const QRect header(panel.left() + 1, panel.top() + 1, panel.width() - 2, headerH);
    QLinearGradient hg(header.topLeft(), header.bottomLeft());
    hg.setColorAt(0, pal.buttonTop);
    hg.setColorAt(1, pal.buttonBottom);
    p.fillRect(header, hg);
    struct Column {
        QString title;
        int width;
    };
    // The widths add up to 655, the inner width of the panel. The rows below read the same table,
    // which keeps cells and titles aligned.
    const Column cols[] = {{QStringLiteral("★"), 20},     {QStringLiteral("姓名"), 100},
                           {QStringLiteral("电话"), 130}, {QStringLiteral("手机"), 130},
                           {QStringLiteral("分组"), 82},  {QStringLiteral("备注"), 193}};
    int x = header.left();
    for (const Column& c : cols) {
        Text(p, QRect(x + 4, header.top(), c.width - 4, headerH), c.title, Font(o.captionPx),
             c.title == QStringLiteral("★") ? pal.accent : pal.text);
        x += c.width;
        p.setPen(pal.buttonBorder);
        p.drawLine(x - 1, header.top() + 3, x - 1, header.bottom() - 3);
    }
    int y = header.bottom() + 1;
    // With the login strip the list is shown locked: striped but without contacts.
    const int shown = o.loginStrip ? 0 : o.rows;
    // Stops before a row would cross the bottom edge, so none is cut; rows of 40 under a header of
    // 34 make nine. The stripes go on below the last contact. rowHeight must be above zero, or y
    // would never advance.
    for (int r = 0; y + o.rowHeight <= panel.bottom(); ++r, y += o.rowHeight) {
        const QRect row(panel.left() + 1, y, panel.width() - 2, o.rowHeight);
        p.fillRect(row, r % 2 ? pal.background : QColor(Qt::white));
        if (r >= shown || r >= int(std::size(kSamples))) {
            continue;
        }
        const SampleContact& c = kSamples[r];
        const QString cells[] = {QString(),   S(c.name),  S(c.phone),
                                 S(c.mobile), S(c.group), S(c.note)};
        int cx = row.left();
        for (int i = 0; i < 6; ++i) {
            if (i == 0) {
                // The person icon of the row.
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(pal.accent);
                // The icon grows with the row and is centred in the 20 pixel column. A row of 40
                // gives s = 20, a head 12 pixels wide and shoulders 22 wide.
                const double s = o.rowHeight * 0.5;
                p.drawEllipse(
                    QRectF(cx + 10 - s * 0.3, row.top() + o.rowHeight * 0.18, s * 0.6, s * 0.6));
                // The span of 180 degrees keeps only the upper half of the ellipse, flat at the
                // bottom.
                p.drawChord(
                    QRectF(cx + 10 - s * 0.55, row.top() + o.rowHeight * 0.5, s * 1.1, s * 0.9), 0,
                    180 * 16);
                p.restore();
            } else {
                Text(p, QRect(cx + 4, row.top(), cols[i].width - 6, o.rowHeight), cells[i],
                     Font(o.cellPx), QColor(30, 30, 30));
            }
            cx += cols[i].width;
        }
    }

    if (o.loginStrip) {
        // The strip stays 30 pixels high whatever the caption size, so its font is capped at 15.
        Strip(p, QRect(294, 344, 359, 30), pal, qMin(o.captionPx, 15), QStringLiteral("登录密码："),
              QStringLiteral("登录"));
        // Drawn after the strip, whose box would otherwise cover it. With 15 pixel captions the
        // box starts at x 374, so the text begins 5 pixels inside.
        Text(p, QRect(294 + 85, 344, 200, 30), QStringLiteral("初始密码：907918"),
             Font(qMin(o.captionPx, 15) - 1), QColor(150, 150, 150));
    }
    if (o.searchStrip) {
        // Spans x 377 to 736 and ends at y 450, 3 pixels above the bottom of the panel.
        Strip(p, QRect(panel.left() + 282, panel.top() + 376, 359, 30), pal, qMin(o.captionPx, 15),
              QStringLiteral("快速查询："), QStringLiteral("查询"));
    }
}

void DrawQueryStrip(QPainter& p, const Palette& pal, bool clock, const QString& typeCaption,
                    const QString& buttonCaption)
{
    const QRect r(0, 0, 326, 32);
    p.setPen(pal.stripLine);
    p.setBrush(pal.stripFill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The menu button at 4,3.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(pal.accent, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4.5, 3.5, 25, 25), 4, 4);
    p.translate(7, 6);
    // The same two blues as the brand colours in Icons.cpp, written out here as well, so both
    // places have to change together.
    DrawAddressBook(p, 19, QColor(46, 128, 222), QColor(20, 78, 156));
    p.restore();
    // The box frame at 33,4 (222 x 24) with caption and box.
    const QRect frame(33, 4, 222, 24);
    p.setPen(QColor(164, 162, 158));
    p.setBrush(pal.boxFill);
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    Text(p, QRect(frame.left() + 4, frame.top(), 70, 24), typeCaption, Font(12), Qt::black);
    if (clock) {
        // Seven-segment-like digits drawn with a monospace face.
        QFont f = Font(17, QFont::Bold);
        f.setFamilies({QStringLiteral("DejaVu Sans Mono")});
        f.setPixelSize(17);
        // The clock is centred in the part of the box beside the caption: 76 pixels off the left
        // and 6 off the right leave 140 of 222.
        Text(p, frame.adjusted(76, 0, -6, 0), QStringLiteral("08:30:15"), f, pal.accentDark,
             Qt::AlignCenter);
    }
    ButtonFace(p, QRect(259, 4, 63, 24), pal, buttonCaption, 12);
}

} // namespace imagegen
