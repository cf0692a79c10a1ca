/*
 * Draws one PNG on which a skin file can be judged by eye. WriteContactSheet loads the bytes into
 * an entry table and gives each entry a labelled cell, wrapping the cells into rows. Below them
 * come button faces composed at several sizes and a mock window, both built with ComposeFace from
 * pictures that Sheet looks up by name. Drawing goes onto one tall canvas with a running y, and
 * the canvas is cut to that height at the end. Text is drawn throughout, so a QGuiApplication has
 * to exist first.
 */
#include "SkinContents.h"

#include "base/Gbk.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "skin/SkinKey.h"

#include <QFont>
#include <QPainter>

namespace skingen {

namespace {

constexpr int kZoom = 3;
constexpr int kSheetWidth = 1560;

// Sizes are in pixels, not points, so text keeps to the fixed pixel layout whatever the screen's
// resolution setting is.
QFont SheetFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The fast transformation repeats pixels without smoothing, so a source pixel stays a sharp
// square, 3 × 3 at the default zoom.
QImage Zoom(const QImage& image, int zoom = kZoom)
{
    return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Squares are counted from the corner of r, so the pattern starts light in each cell. The clip
// trims squares that overrun r when its sides are not multiples of 6; save and restore keep that
// clip from cutting off later drawing.
void Checkerboard(QPainter& p, const QRect& r)
{
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y <= r.bottom(); y += 6) {
        for (int x = r.left(); x <= r.right(); x += 6) {
            const bool dark = ((x - r.left()) / 6 + (y - r.top()) / 6) % 2;
            p.fillRect(x, y, 6, 6, dark ? QColor(200, 200, 200) : QColor(240, 240, 240));
        }
    }
    p.restore();
}

// The icon with its white made transparent, as the painter draws it.
QImage KeyedIcon(const QImage& icon)
{
    QImage keyed = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        for (int x = 0; x < keyed.width(); ++x) {
            // The mask ignores alpha and the match is exact: 255,255,255 is cleared, while
            // 252,252,252 stays visible as a light colour.
            if ((keyed.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
                keyed.setPixel(x, y, 0);
            }
        }
    }
    return keyed;
}

// A text button face composed from a 62 × 21 source the way the painter does it.
QImage ComposeFace(const QImage& a, int wb, int hb, const QImage& icon, const QString& caption)
{
    QImage b(wb, hb, QImage::Format_ARGB32_Premultiplied);
    b.fill(Qt::transparent);
    QPainter p(&b);
    auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
        p.drawImage(QPoint(dx, dy), a, QRect(sx, sy, w, h));
    };
    // One tile more than the whole tiles that fit, so odd sizes are covered. For a 72 × 24 face nx
    // is 52 / 10 + 1 = 6 and ny is 4 / 5 + 1 = 1: the tiles run to x 70 and y 15, past the inner
    // area that ends at 62 and 14. Edges and then corners are drawn over that excess, so the order
    // of the steps matters.
    const int nx = (wb - 20) / 10 + 1;
    const int ny = (hb - 20) / 5 + 1;
    for (int i = 1; i <= ny; ++i) {
        for (int j = 1; j <= nx; ++j) {
            copy(10, 8, 10, 5, (j - 1) * 10 + 10, (i - 1) * 5 + 10);
        }
    }
    // In the 62 × 21 source the last ten rows start at 11 and the last ten columns at 52, hence
    // those offsets here and below.
    for (int j = 1; j <= nx; ++j) {
        copy(11, 0, 10, 10, (j - 1) * 10 + 10, 0);
        copy(11, 11, 10, 10, (j - 1) * 10 + 10, hb - 10);
    }
    for (int i = 1; i <= ny; ++i) {
        copy(0, 8, 10, 5, 0, (i - 1) * 5 + 10);
        copy(52, 8, 10, 5, wb - 10, (i - 1) * 5 + 10);
    }
    copy(0, 0, 10, 10, 0, 0);
    copy(52, 0, 10, 10, wb - 10, 0);
    copy(0, 11, 10, 10, 0, hb - 10);
    copy(52, 11, 10, 10, wb - 10, hb - 10);

    const QFont font = SheetFont(12);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(caption);
    const int th = metrics.height();
    int textX = (wb - tw) / 2 + 1;
    if (!icon.isNull()) {
        // Icon, a gap of 5 and caption are centred as one group. For a caption 24 wide on a face
        // 72 wide, iconX is (72 - 45) / 2 = 13 and the text starts at 34.
        const int iconX = (wb - (tw + 16 + 5)) / 2;
        p.drawImage(iconX, (hb - 16) / 2, KeyedIcon(icon));
        textX = iconX + 16 + 5;
    }
    p.setPen(Qt::black);
    p.drawText(QRect(textX, (hb - th) / 2 + 1, tw + 2, th), Qt::AlignLeft | Qt::AlignTop, caption);
    return b;
}

// Looks entries up by name and decodes them afresh on each call. It keeps a reference to the
// table, which must therefore outlive it.
class Sheet final {
public:
    explicit Sheet(const skin::SkinEntryTable& table) : table_(table) {}

    QImage Picture(const QString& name) const { return QImage::fromData(table_.FindEntry(name)); }
    QColor Colour(const QString& name) const
    {
        return skin::ColourFromWindows(skin::SkinColourNumber(table_.FindEntry(name)));
    }

    // A sample window of 300 × 190 drawn from the skin, as the painter would lay it out.
    QImage SampleWindow() const
    {
        const int w = 300;
        const int h = 190;
        QImage window(w, h, QImage::Format_ARGB32_Premultiplied);
        window.fill(Colour(QStringLiteral("窗口底色")));
        QPainter p(&window);
        p.drawImage(0, 0, Picture(QStringLiteral("左上")));
        const QImage middle = Picture(QStringLiteral("中间"));
        // The strip repeats between the two 25 pixel corners and the last copy is cut to fit. A 50
        // pixel picture fits five times into the 250 pixels; a 60 pixel one would end with a piece
        // of 10.
        for (int x = 25; x < w - 25; x += middle.width()) {
            p.drawImage(QPoint(x, 0), middle,
                        QRect(0, 0, std::min(middle.width(), w - 25 - x), 25));
        }
        p.drawImage(w - 25, 0, Picture(QStringLiteral("右上")));
        // The three bars overlap at the bottom, where the later one wins: the left corner takes
        // the bottom colour, the right corner the right-hand colour.
        p.fillRect(0, 25, 2, h - 25, Colour(QStringLiteral("左边")));
        p.fillRect(0, h - 2, w, 2, Colour(QStringLiteral("底边")));
        p.fillRect(w - 2, 25, 2, h - 25, Colour(QStringLiteral("右边")));

        p.setFont(SheetFont(13, true));
        p.setPen(Colour(QStringLiteral("标题颜色")));
        p.drawText(QRect(28, 0, w - 56, 25), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("岚舟通讯录"));

        // Buttons are placed from the right: a margin of 6, then 17 of button and 3 of gap, giving
        // x 277, 257, 237, 217 and 197.
        const int bw = 17;
        p.drawImage(w - bw - 6, 5, Picture(QStringLiteral("正常关闭")));
        p.drawImage(w - 2 * bw - 9, 5, Picture(QStringLiteral("点燃最小")));
        p.drawImage(w - 3 * bw - 12, 5, Picture(QStringLiteral("正常帮助")));
        p.drawImage(w - 4 * bw - 15, 5, Picture(QStringLiteral("正常皮肤")));
        p.drawImage(w - 5 * bw - 18, 5, Picture(QStringLiteral("正常查询")));

        // A shape box with a label, a check button each way, three text buttons.
        p.setPen(Colour(QStringLiteral("组件边框颜色")));
        // A one pixel pen makes drawRect cover one pixel more than its width, so the box spans 12
        // to 287 and leaves 12 pixels on both sides.
        p.drawRect(12, 36, w - 25, 74);
        p.setFont(SheetFont(12));
        p.setPen(Colour(QStringLiteral("标签文本颜色")));
        // Given a point, drawText takes y as the baseline, while a picture's y is its top. That is
        // why the labels at 82 go with pictures at 70.
        p.drawText(22, 56, QStringLiteral("姓名：张三    分组：同事"));
        p.drawImage(22, 70, Picture(QStringLiteral("正常选中")));
        p.drawText(42, 82, QStringLiteral("随机启动"));
        p.drawImage(122, 70, Picture(QStringLiteral("点燃选择")));
        p.drawText(142, 82, QStringLiteral("显示查询窗口"));
        p.drawImage(22, 90, Picture(QStringLiteral("正常下拉")));

        const QImage icon = Picture(QStringLiteral("确定图标"));
        p.drawImage(
            20, 124,
            ComposeFace(Picture(QStringLiteral("正常按钮")), 72, 24, icon, QStringLiteral("确定")));
        p.drawImage(104, 124,
                    ComposeFace(Picture(QStringLiteral("点燃按钮")), 72, 24,
                                Picture(QStringLiteral("取消图标")), QStringLiteral("取消")));
        p.drawImage(188, 124,
                    ComposeFace(Picture(QStringLiteral("按下按钮")), 72, 24,
                                Picture(QStringLiteral("查询图标")), QStringLiteral("查询")));
        p.drawImage(20, 156,
                    ComposeFace(Picture(QStringLiteral("禁止按钮")), 55, 22,
                                Picture(QStringLiteral("删除图标")), QStringLiteral("删除")));
        p.drawImage(90, 154,
                    ComposeFace(Picture(QStringLiteral("正常按钮")), 96, 28,
                                Picture(QStringLiteral("备份图标")), QStringLiteral("备份数据")));
        return window;
    }

    const skin::SkinEntryTable& table_;
};

} // namespace

bool WriteContactSheet(const QByteArray& skinFile, const QString& title, const QString& path)
{
    // A failed version check does not stop the sheet: it is reported in the heading, and whatever
    // entries the table holds are still drawn.
    skin::SkinEntryTable table;
    const bool versionOk =
        skin::LoadSkinInto(table, skinFile, skin::SkinVersionText(), skin::DeriveSkinKey());
    Sheet sheet(table);

    // Lay the cells out first to know the height.
    struct Cell {
        QString name;
        QImage image; // null for colours and text
        QByteArray data;
    };
    QList<Cell> cells;
    // Names and data are parallel lists joined by index. Data that Qt cannot decode as a picture
    // gives a null image, which sends the cell to the text or colour branch below.
    for (qsizetype k = 0; k < table.Count(); ++k) {
        const QString name = gbk::Decode(table.NameBytes()[k]);
        cells.append({name, QImage::fromData(table.Data()[k]), table.Data()[k]});
    }

    // The canvas height is fixed and the copy at the end cuts it to y. Content has to stay within
    // 6000 rows, since drawing beyond the canvas is dropped.
    QImage canvas(kSheetWidth, 6000, QImage::Format_RGB32);
    canvas.fill(QColor(255, 255, 255));
    QPainter p(&canvas);
    p.setFont(SheetFont(22, true));
    p.setPen(Qt::black);
    p.drawText(16, 34,
               QStringLiteral("%1 — %2 entries, version %3")
                   .arg(title)
                   .arg(table.Count())
                   .arg(versionOk ? QStringLiteral("ok") : QStringLiteral("WRONG")));

    int x = 16;
    int y = 54;
    int rowHeight = 0;
    for (const Cell& cell : cells) {
        const QSize body = cell.image.isNull() ? QSize(150, 48) : cell.image.size() * kZoom;
        // The minimum of 118 leaves room for the label over a narrow picture. A 16 × 16 icon has a
        // body of 48 but takes 134, so eleven fit in a row and a twelfth would reach 1624 and
        // wrap.
        const int cellWidth = std::max(body.width(), 118) + 16;
        const int cellHeight = body.height() + 40;
        if (x + cellWidth > kSheetWidth) {
            x = 16;
            y += rowHeight;
            rowHeight = 0;
        }
        p.setFont(SheetFont(13));
        p.setPen(QColor(40, 40, 40));
        QString label = cell.name;
        if (!cell.image.isNull()) {
            label += QStringLiteral(" %1×%2").arg(cell.image.width()).arg(cell.image.height());
        }
        p.drawText(x, y + 14, label);
        const QRect area(QPoint(x, y + 20), body);
        if (!cell.image.isNull()) {
            Checkerboard(p, area);
            p.drawImage(area.topLeft(), Zoom(cell.image));
        } else if (cell.name.endsWith(u"版本")) {
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, gbk::Decode(cell.data));
        } else {
            const QColor colour = skin::ColourFromWindows(skin::SkinColourNumber(cell.data));
            p.fillRect(QRect(area.topLeft(), QSize(48, 48)), colour);
            p.setPen(QColor(120, 120, 120));
            // One less than the filled square, because the pen adds a pixel; the outline then lies
            // on the square's own border.
            p.drawRect(QRect(area.topLeft(), QSize(47, 47)));
            p.setPen(QColor(40, 40, 40));
            p.drawText(area.adjusted(54, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1\n%2,%3,%4")
                           .arg(QString::fromLatin1(cell.data))
                           .arg(colour.red())
                           .arg(colour.green())
                           .arg(colour.blue()));
        }
        x += cellWidth;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    // The loop adds a row's height when it wraps, so the last row is still to be added here.
    y += rowHeight + 10;

    // Composed faces at several sizes, in every state, and a sample window.
    p.setFont(SheetFont(16, true));
    p.setPen(Qt::black);
    p.drawText(16, y + 18, QStringLiteral("composed faces (3×) and a sample window (2×)"));
    y += 28;
    const QString states[] = {QStringLiteral("正常"), QStringLiteral("点燃"),
                              QStringLiteral("按下"), QStringLiteral("禁止")};
    const QSize sizes[] = {{55, 22}, {72, 24}, {64, 28}, {40, 21}};
    x = 16;
    for (const QString& state : states) {
        // Each state gets a column of its own, and this is the running y within it.
        int column = y;
        for (const QSize& size : sizes) {
            const QImage face = ComposeFace(
                sheet.Picture(state + QStringLiteral("按钮")), size.width(), size.height(),
                sheet.Picture(QStringLiteral("确定图标")), QStringLiteral("确定"));
            p.fillRect(QRect(QPoint(x - 4, column - 4), face.size() * kZoom + QSize(8, 8)),
                       sheet.Colour(QStringLiteral("窗口底色")));
            p.drawImage(x, column, Zoom(face));
            column += size.height() * kZoom + 14;
        }
        x += 72 * kZoom + 20;
    }
    // Repeats the heights in sizes: 95 * 3 plus four gaps of 14 and 10 more makes 351. A change to
    // sizes must be carried over here, and to the 72 above if the widest face changes.
    y += (22 + 24 + 28 + 21) * kZoom + 4 * 14 + 10;
    const QImage window = sheet.SampleWindow();
    p.drawImage(16, y, Zoom(window, 2));
    p.drawImage(16 + window.width() * 2 + 20, y, window);
    y += window.height() * 2 + 20;
    p.end();

    // The result tells whether the PNG was saved; a wrong version does not make it false.
    return canvas.copy(0, 0, kSheetWidth, y).save(path, "PNG");
}

} // namespace skingen
