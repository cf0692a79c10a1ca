// imagegen: draws the program's built-in pictures into resources/images/.
//
//   imagegen <images folder> [<contact sheet png>]
//   imagegen --icons <hicolor folder>    the program icon for the desktop's icon theme

#include "Draw.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <utility>
#include <vector>

using namespace imagegen;

namespace {

// A picture paired with its file name inside the images folder. The list of these drives both the
// PNG files and the contact sheet, so a picture added to it in main appears in both.
struct Output {
    QString file;
    QImage image;
};

bool Save(const QString& path, const QImage& image)
{
    // Pictures without transparency are stored as 24-bit RGB.
    const QImage out = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                               : image.convertToFormat(QImage::Format_RGB888);
    // For PNG, Qt's quality argument only sets the compression: a low value packs harder and
    // changes no pixel.
    return out.save(path, "PNG", 9);
}

// Works in two passes, since the sheet's height is known only after the last row is placed: the
// first records positions, the second paints. The places hold pointers into outputs, which must
// therefore stay unchanged until the painting is done.
QImage ContactSheet(const std::vector<Output>& outputs)
{
    // Pictures side by side on a checkerboard so transparent edges show.
    const int pad = 16;
    int width = pad;
    int height = 0;
    for (const Output& o : outputs) {
        width += qMax(o.image.width(), 90) + pad;
        height = qMax(height, o.image.height());
    }
    // One pixel high because only the width matters until the layout is finished. Up to 2600 the
    // width is the exact sum of the columns, so everything fits in one row.
    QImage sheet(qMin(width, 2600), 1, QImage::Format_RGB32);
    // Lay out in rows no wider than the sheet.
    std::vector<std::pair<QPoint, const Output*>> places;
    int x = pad, y = pad, rowH = 0;
    for (const Output& o : outputs) {
        const int w = qMax(o.image.width(), 90);
        // With the sizes given in Pictures.h, three 800-pixel help pages bring x to 2464, and a
        // fourth would need 3280, more than 2600, so it starts the next row at y = 16 + 600 + 34 =
        // 650.
        if (x + w + pad > sheet.width()) {
            x = pad;
            // The caption ends 19 pixels below the tallest picture of the row, so 34 leaves a gap
            // of 15 before the next one.
            y += rowH + 34;
            rowH = 0;
        }
        places.emplace_back(QPoint(x, y), &o);
        x += w + pad;
        rowH = qMax(rowH, o.image.height());
    }
    sheet = QImage(sheet.width(), y + rowH + 40, QImage::Format_RGB32);
    sheet.fill(QColor(120, 120, 120));
    QPainter p(&sheet);
    for (const auto& [at, o] : places) {
        const QRect r(at, o->image.size());
        for (int cy = 0; cy < r.height(); cy += 4) {
            for (int cx = 0; cx < r.width(); cx += 4) {
                p.fillRect(QRect(r.left() + cx, r.top() + cy, 4, 4),
                           ((cx + cy) / 4) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
            }
        }
        p.drawImage(at, o->image);
        Text(p, QRect(at.x(), r.bottom() + 4, 400, 16),
             QStringLiteral("%1 %2×%3").arg(o->file).arg(o->image.width()).arg(o->image.height()),
             Font(11), Qt::white);
    }
    return sheet;
}

// The sizes desktops look for in the hicolor theme; the built-in sizes are among them, drawn
// the same way, so the menu and the tray show one icon.
int WriteThemeIcons(const QString& folder)
{
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        // mkpath creates missing parents and also succeeds when the folder is already there, so a
        // repeated run simply overwrites the icons. A size that fails is reported and the others
        // are still tried.
        if (!QDir().mkpath(dir) || !Save(dir + QStringLiteral("/hzvtxl.png"), ProgramIcon(size))) {
            std::fprintf(stderr, "imagegen: cannot write the %dx%d icon\n", size, size);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

} // namespace

// Returns 2 for wrong usage, 1 when something could not be written or the folder is missing, and 0
// otherwise.
int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin while it is
    // constructed. Offscreen lets the generator run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(Font(12));
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: imagegen <images folder> [<contact sheet png>]\n");
        return 2;
    }
    if (args.at(1) == QStringLiteral("--icons")) {
        if (args.size() != 3) {
            std::fprintf(stderr, "usage: imagegen --icons <hicolor folder>\n");
            return 2;
        }
        return WriteThemeIcons(args.at(2));
    }
    const QDir dir(args.at(1));
    // The images folder must already exist, unlike the theme folders, which are created as needed.
    if (!dir.exists()) {
        std::fprintf(stderr, "imagegen: no folder %s\n", qPrintable(args.at(1)));
        return 1;
    }

    std::vector<Output> outputs;
    for (int page = 1; page <= 4; ++page) {
        outputs.push_back({QStringLiteral("help%1.png").arg(page), HelpPage(page)});
    }
    outputs.push_back({QStringLiteral("about.png"), AboutPicture()});
    QList<QImage> iconSizes;
    // Each icon is drawn once and used twice, as a PNG of its own and as an entry of the icon
    // file, largest first.
    for (int size : {48, 32, 24, 16}) {
        const QImage icon = ProgramIcon(size);
        iconSizes.append(icon);
        outputs.push_back({QStringLiteral("icon%1.png").arg(size), icon});
    }
    outputs.push_back({QStringLiteral("row.png"), RowIcon()});
    outputs.push_back({QStringLiteral("helptip.png"), HelpTip()});
    outputs.push_back({QStringLiteral("skin-blue.png"), SkinPreview(true)});
    outputs.push_back({QStringLiteral("skin-orange.png"), SkinPreview(false)});
    outputs.push_back({QStringLiteral("query-blue.png"), QueryMenuIcon(true)});
    outputs.push_back({QStringLiteral("query-orange.png"), QueryMenuIcon(false)});

    bool ok = true;
    for (const Output& o : outputs) {
        if (!Save(dir.filePath(o.file), o.image)) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(o.file));
            ok = false;
        }
    }
    QFile ico(dir.filePath(QStringLiteral("hzvtxl.ico")));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(IcoFile(iconSizes)) < 0) {
        std::fprintf(stderr, "imagegen: cannot write hzvtxl.ico\n");
        ok = false;
    }
    // The sheet is composed only when a second path was given; its format follows that path's
    // extension.
    if (args.size() > 2 && !ContactSheet(outputs).save(args.at(2))) {
        std::fprintf(stderr, "imagegen: cannot write the contact sheet\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
