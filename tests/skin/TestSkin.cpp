/*
 * Builds a small skin in memory and hands it to the program-wide entry table. Load draws its
 * pictures with CodedFace and Solid, turns them into PNG bytes and files them under GBK names
 * beside the colour values. A test then works back from a drawn pixel: FacePixelOf gives the place
 * in a coded face, ColourOf the colour expected for a named entry.
 */
#include "TestSkin.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPainter>

#include "base/Gbk.h"
#include "skin/SkinEntryTable.h"

using namespace Qt::StringLiterals;

namespace testskin {

// Red reaches 4 × 61 = 244 and green 12 × 20 = 240, so neither channel overflows and no two pixels
// of a face share a colour.
QImage CodedFace(int blue)
{
    QImage image(62, 21, QImage::Format_RGB32);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 62; ++x)
            image.setPixel(x, y, qRgb(4 * x, 12 * y, blue));
    return image;
}

// Blue is ignored: the caller tells the faces apart by it. Red 40 with green 36 gives (10, 3);
// white is refused because 255 % 4 is 3.
QPoint FacePixelOf(QRgb colour)
{
    if (qRed(colour) % 4 != 0 || qGreen(colour) % 12 != 0)
        return {-1, -1};
    return {qRed(colour) / 4, qGreen(colour) / 12};
}

QColor ColourOf(const QString& name)
{
    const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // Keep clear of white so icon transparency never meets these colours.
    return QColor(quint8(h[0]) % 200, quint8(h[1]) % 200, quint8(h[2]) % 200);
}

QImage Solid(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void Load(const QList<std::pair<QString, QByteArray>>& extra)
{
    QList<QByteArray> names;
    QList<QByteArray> data;
    auto add = [&](const QString& name, const QByteArray& bytes) {
        names.append(gbk::Encode(name));
        data.append(bytes);
    };
    for (const auto& [name, bytes] : extra)
        add(name, bytes);

    for (const QString& name : {u"左上"_s, u"中间"_s, u"右上"_s})
        add(name, Png(Solid(25, 25, ColourOf(name))));
    // In Windows order these are red, green (0x00FF00) and blue (0xFF0000).
    add(u"左边"_s, "255");
    add(u"底边"_s, "65280");
    add(u"右边"_s, "16711680");
    add(u"标题颜色"_s, QByteArray::number(kTitleColour));
    add(u"窗口底色"_s, QByteArray::number(kWindowColour));
    add(u"组件边框颜色"_s, "128");
    add(u"标签文本颜色"_s, "0");

    const QStringList faces = {u"正常按钮"_s, u"点燃按钮"_s, u"按下按钮"_s, u"禁止按钮"_s};
    for (int i = 0; i < faces.size(); ++i)
        add(faces[i], Png(CodedFace(10 * (i + 1))));

    const QStringList prefixes = {u"正常"_s, u"点燃"_s, u"按下"_s, u"禁止"_s};
    const QStringList suffixes = {u"选择"_s, u"选中"_s, u"下拉"_s, u"关闭"_s, u"最小"_s,
                                  u"更新"_s, u"帮助"_s, u"打开"_s, u"皮肤"_s, u"月历"_s,
                                  u"今日"_s, u"时钟"_s, u"查看"_s, u"刷新"_s, u"查询"_s};
    for (const QString& suffix : suffixes)
        for (const QString& prefix : prefixes)
            add(prefix + suffix, Png(Solid(15, 15, ColourOf(prefix + suffix))));

    QImage icon = Solid(16, 16, Qt::white);
    // The temporary painter ends with this statement, so the icon is finished before Png reads it.
    QPainter(&icon).fillRect(4, 4, 8, 8, Qt::red);
    add(u"确定图标"_s, Png(icon));
    add(u"皮肤版本"_s, gbk::Encode(u"岚舟通讯录"_s));

    skin::SkinEntries().Replace(names, data);
}

} // namespace testskin
