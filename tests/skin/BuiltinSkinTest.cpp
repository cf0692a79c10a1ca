/*
 * Checks that the built-in skins and clock pictures hold what the drawing code relies on: entry
 * names, picture sizes, colour ranges and pixel patterns. The parameterised tests run once per
 * skin; each loads it into the shared entry table, reads entries back by name, and has the table
 * cleared afterwards. The remaining tests need no loaded skin and look at the returned bytes
 * directly.
 */
#include "skin/BuiltinSkins.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace skin;

// Builds the entry names as state followed by suffix, for example 正常 + 按钮 = 正常按钮. Four states
// times sixteen suffixes give the 64 names the test asserts before it walks them.
QStringList ButtonNames()
{
    const QStringList states{QStringLiteral("正常"), QStringLiteral("点燃"), QStringLiteral("按下"),
                             QStringLiteral("禁止")};
    const QStringList suffixes{
        QStringLiteral("按钮"), QStringLiteral("选择"), QStringLiteral("选中"),
        QStringLiteral("下拉"), QStringLiteral("关闭"), QStringLiteral("最小"),
        QStringLiteral("更新"), QStringLiteral("帮助"), QStringLiteral("打开"),
        QStringLiteral("皮肤"), QStringLiteral("月历"), QStringLiteral("今日"),
        QStringLiteral("时钟"), QStringLiteral("查看"), QStringLiteral("刷新"),
        QStringLiteral("查询")};
    QStringList names;
    for (const QString& state : states) {
        for (const QString& suffix : suffixes) {
            names << state + suffix;
        }
    }
    return names;
}

const QStringList kColourNames{QStringLiteral("左边"),
                               QStringLiteral("底边"),
                               QStringLiteral("右边"),
                               QStringLiteral("标题颜色"),
                               QStringLiteral("窗口底色"),
                               QStringLiteral("组件边框颜色"),
                               QStringLiteral("标签文本颜色"),
                               QStringLiteral("渐变边框颜色1"),
                               QStringLiteral("渐变边框颜色2"),
                               QStringLiteral("渐变边框颜色3"),
                               QStringLiteral("菜单底色"),
                               QStringLiteral("点燃颜色"),
                               QStringLiteral("渐变条颜色1"),
                               QStringLiteral("渐变条颜色2"),
                               QStringLiteral("菜单条点燃颜色1"),
                               QStringLiteral("菜单条点燃颜色2"),
                               QStringLiteral("点燃区边框颜色"),
                               QStringLiteral("分割条颜色")};

const QStringList kIconNames{
    QStringLiteral("确定图标"), QStringLiteral("取消图标"), QStringLiteral("导入图标"),
    QStringLiteral("导出图标"), QStringLiteral("压缩图标"), QStringLiteral("恢复图标"),
    QStringLiteral("备份图标"), QStringLiteral("查询图标"), QStringLiteral("登录图标"),
    QStringLiteral("密码图标"), QStringLiteral("帮助图标"), QStringLiteral("设置图标"),
    QStringLiteral("添加图标"), QStringLiteral("修改图标"), QStringLiteral("删除图标")};

// The parameter is the skin's name. Inside these tests the plain name BuiltinSkin means this
// fixture, so the function that returns the skin's bytes has to be called as skin::BuiltinSkin.
class BuiltinSkin : public ::testing::TestWithParam<const char16_t*> {
protected:
    // The entry table outlives a test, so it is emptied here; otherwise entries of one skin could
    // satisfy lookups made for the next.
    void TearDown() override { SkinEntries().Clear(); }
};

// Decodes an entry as a picture. Bytes that are no picture give a null image of size 0 × 0, which
// the size checks then report.
QImage Picture(const QString& name)
{
    return QImage::fromData(FindEntry(name));
}

TEST_P(BuiltinSkin, LoadsWithTheVersionAndHoldsEveryEntryThePainterAsksFor)
{
    // Fatal on failure, because every later check reads the table this call fills.
    ASSERT_TRUE(LoadSkin(skin::BuiltinSkin(GetParam()), QStringLiteral("岚舟通讯录")));
    EXPECT_GE(SkinEntries().Count(), kMinimumSkinPieces);

    EXPECT_EQ(Picture(QStringLiteral("左上")).size(), QSize(25, 25));
    EXPECT_EQ(Picture(QStringLiteral("右上")).size(), QSize(25, 25));
    EXPECT_EQ(Picture(QStringLiteral("中间")).height(), 25);

    for (const QString& name : kColourNames) {
        SCOPED_TRACE(name.toStdString());
        bool numeric = false;
        // A failed conversion returns 0, which would pass the range check below, so the flag is
        // tested as well.
        const qint64 value = FindEntry(name).toLongLong(&numeric);
        EXPECT_TRUE(numeric);
        EXPECT_GE(value, 0);
        // Colours are stored as decimal text and must fit in 24 bits, 0 to 16777215.
        EXPECT_LE(value, 0xFFFFFF);
    }

    const QStringList buttons = ButtonNames();
    ASSERT_EQ(buttons.size(), 64);
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = Picture(name);
        ASSERT_FALSE(image.isNull());
        if (name.endsWith(u"按钮")) {
            EXPECT_EQ(image.size(), QSize(62, 21));
        } else {
            // Check, drop-down and title-strip buttons are 15 × 15 in every layout; a bigger
            // picture would be cut at the button's right and bottom edges.
            EXPECT_EQ(image.size(), QSize(15, 15));
        }
    }

    for (const QString& name : kIconNames) {
        SCOPED_TRACE(name.toStdString());
        const QImage icon = Picture(name);
        // Fatal, since the loops below read pixels up to (15, 15) and need a picture of that size.
        ASSERT_EQ(icon.size(), QSize(16, 16));
        // White is the transparent colour: the ground must be pure white, the drawing not.
        EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        // Counts the pixels that differ from pure white, with the alpha byte masked off. More than
        // 30 of the 256 must differ, so an empty or nearly empty icon fails.
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                drawn += (icon.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            }
        }
        EXPECT_GT(drawn, 30);
    }
}

TEST_P(BuiltinSkin, TextFacesComposeWithoutSeams)
{
    // The face is taken as corners, a 10 × 5 centre block at (10, 8) and edges from column 11;
    // a face of any size is seamless only if rows 8-12 are alike and columns 10-51 are too.
    ASSERT_TRUE(LoadSkin(skin::BuiltinSkin(GetParam()), QStringLiteral("岚舟通讯录")));
    for (const QString& state : {QStringLiteral("正常"), QStringLiteral("点燃"),
                                 QStringLiteral("按下"), QStringLiteral("禁止")}) {
        SCOPED_TRACE(state.toStdString());
        const QImage face = Picture(state + QStringLiteral("按钮"));
        // Within a row, columns 10 to 51 must equal column 10. Column 52 is where the right-hand
        // blocks begin, so the loop stops before it.
        for (int y = 0; y < 21; ++y) {
            for (int x = 10; x < 52; ++x) {
                ASSERT_EQ(face.pixel(x, y), face.pixel(10, y)) << x << "," << y;
            }
        }
        // Compares the full width, borders included, because the left and right edges are repeated
        // downwards from these five rows just like the centre.
        for (int y = 8; y <= 12; ++y) {
            for (int x = 0; x < 62; ++x) {
                ASSERT_EQ(face.pixel(x, y), face.pixel(x, 8)) << x << "," << y;
            }
        }
    }
}

// Both skins go through the same checks, so an entry added to one but forgotten in the other shows
// up under that skin's name.
INSTANTIATE_TEST_SUITE_P(BothSkins, BuiltinSkin, ::testing::Values(u"blue", u"orange"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores; the skin
                             // names meet that and are used as they are.
                             return QString::fromUtf16(info.param).toStdString();
                         });

TEST(BuiltinSkins, UnknownNamesGiveNothing)
{
    EXPECT_TRUE(skin::BuiltinSkin(u"green").isEmpty());
    // Guards against both names returning the same skin.
    EXPECT_NE(skin::BuiltinSkin(u"blue"), skin::BuiltinSkin(u"orange"));
}

TEST(BuiltinClock, StripAndFaceAre24BitBitmapsOfTheirSizes)
{
    struct Case {
        QByteArray bytes;
        QSize size;
    };
    for (const Case& c :
         {Case{BuiltinClockStrip(), QSize(144, 19)}, Case{BuiltinClockFace(), QSize(120, 50)}}) {
        // A bitmap starts with a 14-byte file header and a 40-byte info header, 54 bytes together.
        // Checking the length first also keeps the read at offset 28 inside the array.
        ASSERT_GT(c.bytes.size(), 54);
        EXPECT_TRUE(c.bytes.startsWith("BM"));
        EXPECT_EQ(static_cast<unsigned char>(c.bytes[28]), 24); // bits per pixel
        EXPECT_EQ(QImage::fromData(c.bytes).size(), c.size);
    }

    // The digit 8 lights every segment, the blank glyph none: glyph 11 is all ground.
    const QImage strip = QImage::fromData(BuiltinClockStrip());
    // The strip holds twelve cells of 12 pixels, so glyph 11 starts at x = 132. Its top left pixel
    // serves as the ground colour for the whole cell.
    const QRgb ground = strip.pixel(11 * 12, 0);
    int blankInk = 0;
    int eightInk = 0;
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 12; ++x) {
            blankInk += strip.pixel(11 * 12 + x, y) != ground;
            // Glyph 8 starts at x = 96. Only dark pixels count, those with a grey value below 100.
            eightInk += qGray(strip.pixel(8 * 12 + x, y)) < 100;
        }
    }
    EXPECT_EQ(blankInk, 0);
    EXPECT_GT(eightInk, 40);
}

} // namespace
