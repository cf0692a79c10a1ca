/*
 * Builds the full list of named entries for a skin from a theme. Pictures are stored as PNG bytes,
 * colours as decimal text and the version as GBK text, each through a small helper or a direct
 * append. The list starts with the frame and ends with the version.
 */
#include "SkinContents.h"

#include "Pictures.h"

#include "base/Gbk.h"
#include "skin/SkinEntryTable.h"

#include <QBuffer>

namespace skingen {

namespace {

// The buffer writes straight into bytes. PNG is lossless, so exact white and transparent pixels
// survive.
QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The number is written as decimal digits, not as raw bytes.
QByteArray Colour(const QColor& colour)
{
    return QByteArray::number(skin::WindowsColourValue(colour));
}

} // namespace

QList<skin::SkinEntry> SkinContents(const Theme& t)
{
    QList<skin::SkinEntry> entries;
    auto pictures = [&entries](const QList<NamedPicture>& list) {
        for (const NamedPicture& picture : list) {
            entries.append({picture.name, Png(picture.image)});
        }
    };
    auto colour = [&entries](const QString& name, const QColor& value) {
        entries.append({name, Colour(value)});
    };

    pictures(FramePictures(t));
    // The three edges have separate names but share one theme colour.
    colour(QStringLiteral("左边"), t.edge);
    colour(QStringLiteral("底边"), t.edge);
    colour(QStringLiteral("右边"), t.edge);
    colour(QStringLiteral("标题颜色"), t.caption);
    colour(QStringLiteral("窗口底色"), t.windowBackground);
    colour(QStringLiteral("组件边框颜色"), t.componentBorder);
    colour(QStringLiteral("标签文本颜色"), t.labelText);
    colour(QStringLiteral("渐变边框颜色1"), t.gradientBorder1);
    colour(QStringLiteral("渐变边框颜色2"), t.gradientBorder2);
    colour(QStringLiteral("渐变边框颜色3"), t.gradientBorder3);
    colour(QStringLiteral("菜单底色"), t.menuBackground);
    colour(QStringLiteral("点燃颜色"), t.menuHot);
    colour(QStringLiteral("渐变条颜色1"), t.sideBar1);
    colour(QStringLiteral("渐变条颜色2"), t.sideBar2);
    colour(QStringLiteral("菜单条点燃颜色1"), t.barHot1);
    colour(QStringLiteral("菜单条点燃颜色2"), t.barHot2);
    colour(QStringLiteral("点燃区边框颜色"), t.hotBorder);
    colour(QStringLiteral("分割条颜色"), t.separator);
    pictures(ButtonPictures(t));
    pictures(IconPictures(t));
    // The contact sheet decodes this text as GBK too, so both ends must keep the same encoding.
    entries.append({skin::SkinVersionEntryName(), gbk::Encode(skin::SkinVersionText())});
    return entries;
}

} // namespace skingen
