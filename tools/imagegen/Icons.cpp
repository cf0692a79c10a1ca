/*
 * Draws small icons in code and packs finished images into a Windows icon file held in memory. The
 * drawing functions paint on transparent images, two of them with the shared address-book motif in
 * the same blue. IcoFile first encodes each picture into its own buffer, because the directory
 * that precedes the pictures needs their sizes and offsets; then it writes the directory and the
 * buffers in the same order.
 */
#include "Draw.h"
#include "Pictures.h"

#include <QBuffer>
#include <QDataStream>
#include <QLinearGradient>
#include <QPainterPath>

namespace imagegen {

namespace {
const QColor kBrandCover(46, 128, 222);
const QColor kBrandCoverDark(20, 78, 156);
} // namespace

QImage ProgramIcon(int size)
{
    QImage img = NewImage(size, size, true);
    QPainter p(&img);
    DrawAddressBook(p, size, kBrandCover, kBrandCoverDark);
    return img;
}

QImage RowIcon()
{
    QImage img = NewImage(16, 16, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(30, 92, 170);
    QRadialGradient head(QPointF(7, 3.5), 5);
    head.setColorAt(0, QColor(150, 202, 255));
    head.setColorAt(1, QColor(54, 134, 226));
    p.setPen(QPen(line, 1));
    p.setBrush(head);
    // Half-pixel edges put the one pixel pen exactly on whole pixels; on whole coordinates the
    // outline would blur across two.
    p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
    QPainterPath body;
    body.moveTo(1.5, 15.5);
    body.cubicTo(1.5, 8.5, 14.5, 8.5, 14.5, 15.5);
    body.closeSubpath();
    QLinearGradient g(0, 9, 0, 16);
    g.setColorAt(0, QColor(110, 176, 248));
    g.setColorAt(1, QColor(40, 116, 206));
    p.setBrush(g);
    p.drawPath(body);
    return img;
}

QImage QueryMenuIcon(bool blue)
{
    const int w = 26;
    const int h = blue ? 27 : 26;
    const Palette pal = blue ? BluePalette() : OrangePalette();
    QImage img = NewImage(w, h, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The frame in the skin's colour.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, pal.boxFill.darker(104));
    p.setPen(QPen(pal.accent, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);

    // The address book, a little left of centre.
    p.save();
    // Integer division gives 3 for both heights, which keeps the book on whole pixels.
    p.translate(1, (h - 20) / 2);
    DrawAddressBook(p, 20, kBrandCover, kBrandCoverDark);
    p.restore();

    // A magnifier over its lower right corner.
    const QPointF c(16.5, h - 10.5);
    p.setPen(QPen(QColor(60, 60, 60), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first, so that the lens drawn next covers its rounded inner end.
    p.drawLine(c + QPointF(3.2, 3.2), c + QPointF(7.2, 7.2));
    p.setPen(QPen(pal.accentDark, 1.8));
    p.setBrush(QColor(255, 255, 255, 190));
    p.drawEllipse(c, 4.4, 4.4);
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so 100 to 170
    // degrees is a glint at the upper left.
    p.drawArc(QRectF(c.x() - 2.8, c.y() - 2.8, 5.6, 5.6), 100 * 16, 70 * 16);
    return img;
}

QByteArray IcoFile(const QList<QImage>& images)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());

    QList<QByteArray> entries;
    for (const QImage& src : images) {
        // Gives straight, not premultiplied, alpha and the four bytes per pixel that the QRgb
        // casts below rely on.
        const QImage img = src.convertToFormat(QImage::Format_ARGB32);
        QByteArray dib;
        QDataStream d(&dib, QIODevice::WriteOnly);
        d.setByteOrder(QDataStream::LittleEndian);
        const int w = img.width();
        const int h = img.height();
        // One mask bit per pixel, with rows padded to 4 bytes: width 16 gives 4, width 48 gives 8.
        const int maskStride = ((w + 31) / 32) * 4;
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        d << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
          << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0)
          << quint32(0);
        // A positive height in the header means that rows are stored from the bottom up; the mask
        // follows the same order.
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                d << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
                  << quint8(qAlpha(line[x]));
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) == 0) {
                    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
                }
            }
            d.writeRawData(row.constData(), row.size());
        }
        entries.append(dib);
    }

    // The pictures follow the 6 byte header and 16 bytes per entry, so with three images the first
    // starts at 54.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width();
        const int h = images[i].height();
        // The size fields are one byte wide, and 0 stands for 256.
        s << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0)
          << quint16(1) << quint16(32) << quint32(entries[i].size()) << offset;
        offset += quint32(entries[i].size());
    }
    for (const QByteArray& e : entries) {
        // Written raw, since << would put a length before the bytes.
        s.writeRawData(e.constData(), e.size());
    }
    return out;
}

} // namespace imagegen
