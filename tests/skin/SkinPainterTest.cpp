/*
 * Runs SkinPainter on real toolkit widgets and checks the pictures, places, colours and tags it
 * leaves on them. The painter picks a window's labels and buttons by their tags, so a test creates
 * children with chosen tags, calls the painter and reads the widgets back. Button painting also
 * takes two canvases, which the fixture keeps hidden as scratch surfaces. The skin comes from the
 * shared entry table, which the fixture fills before a test and clears after it; comparing one
 * pixel with ColourOf tells which entry a picture came from.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include <memory>

#include "TestSkin.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "skin/SkinPainter.h"
#include "toolkit/Canvas.h"
#include "toolkit/Label.h"
#include "toolkit/PictureButton.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;
using skin::SkinPainter;
using testskin::ColourOf;
using tk::ButtonState;

namespace {

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testskin::Load();
        window = std::make_unique<tk::Window>();
        scratchA = new tk::Canvas(window.get());
        scratchB = new tk::Canvas(window.get());
        scratchA->SetVisible(false);
        scratchB->SetVisible(false);
    }
    void TearDown() override { skin::SkinEntries().Clear(); }

    // Creates the button as a child of the fixture's window, since that is the window handed to
    // the painter. The icon tests calculate with the default 55 by 22, so changing it breaks their
    // pixel positions.
    tk::PictureButton* Button(const QString& tag, int w = 55, int h = 22)
    {
        auto* b = new tk::PictureButton(window.get());
        b->SetTag(tag);
        b->Resize(w, h);
        return b;
    }
    tk::Label* FrameLabel(const QString& tag)
    {
        auto* l = new tk::Label(window.get());
        l->SetTag(tag);
        return l;
    }
    static QRgb PixelOf(const QPixmap& p, int x, int y) { return p.toImage().pixel(x, y); }
    // A null picture gives an invalid colour, which equals no entry's colour, so a button left
    // unpainted fails the comparison instead of crashing it.
    static QColor Colour(const QPixmap& p)
    {
        return p.isNull() ? QColor() : QColor(PixelOf(p, 1, 1));
    }

    SkinPainter painter;
    std::unique_ptr<tk::Window> window;
    // Both canvases get the window as parent; the fixture keeps plain pointers for handing them to
    // the painter.
    tk::Canvas* scratchA = nullptr;
    tk::Canvas* scratchB = nullptr;
};

TEST_F(PainterTest, FrameOfA249By153Window)
{
    struct Piece {
        QString tag;
        QRect geometry;
    };
    // Corners are 25 square, so the title strip is 249 - 50 = 199 wide. The sides start below it
    // and are 153 - 25 = 128 high. Borders are 2 thick, which puts the bottom one at 153 - 2 = 151
    // and the right one at 249 - 2 = 247.
    const QList<Piece> pieces = {{u"左上"_s, {0, 0, 25, 25}},   {u"中间"_s, {25, 0, 199, 25}},
                                 {u"右上"_s, {224, 0, 25, 25}}, {u"左边"_s, {0, 25, 2, 128}},
                                 {u"底边"_s, {0, 151, 249, 2}}, {u"右边"_s, {247, 25, 2, 128}}};
    QList<tk::Label*> labels;
    for (const Piece& p : pieces)
        labels.append(FrameLabel(p.tag));
    // A label without a tag is not part of the frame and must stay where it was put.
    auto* plain = FrameLabel(QString());
    plain->SetGeometry(50, 50, 10, 10);
    window->Resize(249, 153);
    window->SetCaption(u"提示"_s);

    // Called with zeros and false, the painter measures the window itself and keeps the result in
    // its width and height.
    painter.PaintWindowFrame(*window, 0, 0, false);

    EXPECT_EQ(painter.width, 249);
    EXPECT_EQ(painter.height, 153);
    for (int i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(labels[i]->geometry(), pieces[i].geometry) << pieces[i].tag.toStdString();
    EXPECT_EQ(plain->geometry(), QRect(50, 50, 10, 10));
    // The labels are in the order of pieces: 0 is the left corner, 1 the title strip, 3 and 4 the
    // left and bottom borders. The corner shows a picture, the borders a plain colour.
    EXPECT_EQ(Colour(labels[0]->BackgroundPicture()), ColourOf(u"左上"_s));
    EXPECT_EQ(labels[3]->BackgroundColor(), QColor(255, 0, 0));
    EXPECT_EQ(labels[4]->BackgroundColor(), QColor(0, 255, 0));
    EXPECT_EQ(window->BackgroundColor(), QColor(0xFF, 0xF0, 0xE0));
    // The title strip carries the caption in the title colour.
    EXPECT_EQ(labels[1]->Caption(), u"提示"_s);
    EXPECT_EQ(labels[1]->TextColor(), QColor(255, 0, 0));
    EXPECT_TRUE(labels[1]->font().bold());
    EXPECT_EQ(labels[1]->font().pointSize(), 10);
}

TEST_F(PainterTest, RoundedCornersCutTheWindowToTheirCurve)
{
    for (const char16_t* name : {u"blue", u"orange"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        // Replaces the fixture's test skin in the shared table, since the curve comes from the
        // corner pictures of the real skins.
        ASSERT_TRUE(skin::LoadSkin(skin::BuiltinSkin(name), skin::SkinVersionText()));
        auto frame = std::make_unique<tk::Window>();
        for (const QString& tag : {u"左上"_s, u"中间"_s, u"右上"_s}) {
            auto* label = new tk::Label(frame.get());
            label->SetTag(tag);
        }
        frame->Resize(300, 200);
        painter.PaintWindowFrame(*frame, 0, 0, false);

        const QRegion mask = frame->mask();
        for (const QPoint outside : {QPoint(0, 0), QPoint(299, 0), QPoint(1, 1), QPoint(298, 1)})
            EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
        // The bottom corners stay square: 0,199 and 299,199 are the last pixels of a 300 by 200
        // window and still belong to it.
        for (const QPoint inside : {QPoint(150, 0), QPoint(0, 24), QPoint(299, 24), QPoint(12, 12),
                                    QPoint(0, 199), QPoint(299, 199)})
            EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
        // What the mask keeps of a corner is drawn fully opaque: no pixel lets the window's
        // own background through.
        const QImage corner = QImage::fromData(skin::FindEntry(u"左上"_s));
        // The left corner piece lies at 0,0, so a pixel of the picture has the same coordinates in
        // the window and mask and alpha can be compared one to one. A half-transparent edge pixel
        // fails here.
        for (int y = 0; y < corner.height(); ++y)
            for (int x = 0; x < corner.width(); ++x) {
                const int alpha = qAlpha(corner.pixel(x, y));
                EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y << " " << alpha;
                EXPECT_EQ(alpha == 255, mask.contains(QPoint(x, y))) << x << "," << y;
            }
    }
}

TEST_F(PainterTest, GivenSizeWinsOverTheWindowsSize)
{
    auto* right = FrameLabel(u"右上"_s);
    window->Resize(100, 100);
    painter.PaintWindowFrame(*window, 370, 153, true);
    EXPECT_EQ(painter.width, 370);
    // The right corner starts at 370 - 25 = 345, measured from the given width although the window
    // is 100 wide.
    EXPECT_EQ(right->Left(), 345);
}

TEST_F(PainterTest, TagCaptionAndIconCountGbkBytes)
{
    struct Case {
        QString tag, icon, caption;
    };
    // After the kind letter come 8 bytes of icon name, and the rest is the caption. A Chinese
    // character takes 2 bytes in GBK, so the first tag is 1 + 8 + 4 bytes. Counting characters
    // instead of bytes would cut it in the wrong place.
    const QList<Case> cases = {
        {u"T确定图标确定"_s, u"确定图标"_s, u"确定"_s},
        {u"T取消图标取消"_s, u"取消图标"_s, u"取消"_s},
        // Two ASCII bytes shift the icon name: bytes 2-9 are "ab" and three characters.
        {u"Mab确定图标"_s, u"ab确定图"_s, u"标"_s},
        {u"T查询图标"_s, u"查询图标"_s, QString()},
        {u"T"_s, QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(painter.TagIcon(c.tag), c.icon) << c.tag.toStdString();
        EXPECT_EQ(painter.TagCaption(c.tag), c.caption) << c.tag.toStdString();
    }
}

TEST_F(PainterTest, PictureButtonRowsByTag)
{
    // In the order of the ButtonState values, so one number s picks both the picture and the first
    // half of the entry name, such as "点燃" + "关闭" for state 1.
    const QStringList states = {u"正常"_s, u"点燃"_s, u"按下"_s, u"禁止"_s};
    struct Case {
        QString tag;
        QString suffix; // fixed pictures expected, or empty
        bool composed;  // a text face was composed
    };
    // S and X tags must match a known name in full: "S1x" and "X关闭2" get nothing. "N" and "Ab" are
    // skipped as well. A text face is composed for T and M tags, and also for a bare caption, an
    // empty tag and the lower-case "s0".
    const QList<Case> cases = {
        {u"S0"_s, u"选择"_s, false},       {u"S1"_s, u"选中"_s, false},
        {u"S2"_s, QString(), false},       {u"S1x"_s, QString(), false},
        {u"X关闭"_s, u"关闭"_s, false},    {u"X查询"_s, u"查询"_s, false},
        {u"X下拉"_s, u"下拉"_s, false},    {u"X其他"_s, QString(), false},
        {u"X关闭2"_s, QString(), false},   {u"N"_s, QString(), false},
        {u"Ab"_s, QString(), false},       {u"T确定图标确定"_s, QString(), true},
        {u"M确定图标"_s, QString(), true}, {u"确定"_s, QString(), true},
        {QString(), QString(), true},      {u"s0"_s, QString(), true},
    };
    QList<tk::PictureButton*> buttons;
    for (const Case& c : cases)
        buttons.append(Button(c.tag, 15, 15));
    painter.PaintPictureButtons(*window, *scratchA, *scratchB, 0, true);

    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        tk::PictureButton* b = buttons[i];
        SCOPED_TRACE(c.tag.toStdString());
        if (!c.suffix.isEmpty()) {
            for (int s = 0; s < 4; ++s)
                EXPECT_EQ(Colour(b->Picture(ButtonState(s))), ColourOf(states[s] + c.suffix));
        } else if (c.composed) {
            // A composed face has no entry of its own to compare with, so the check is that it was
            // drawn at the button's size.
            for (int s = 0; s < 4; ++s)
                EXPECT_EQ(b->Picture(ButtonState(s)).size(), QSize(15, 15));
        } else {
            for (int s = 0; s < 4; ++s)
                EXPECT_TRUE(b->Picture(ButtonState(s)).isNull());
        }
    }
}

TEST_F(PainterTest, TitleStripButtonsFollowTheLayoutKind)
{
    window->Resize(300, 200);
    painter.PaintWindowFrame(*window, 0, 0, false);
    auto* close = Button(u"X关闭"_s, 15, 15);
    auto* minimise = Button(u"X最小"_s, 15, 15);
    auto* update = Button(u"X更新"_s, 15, 15);
    auto* help = Button(u"X帮助"_s, 15, 15);
    struct Case {
        int kind;
        bool useKind;
        int close, minimise, update, help; // left edges; -1 = left at 1
    };
    // Places run from the right in steps of 18: 279, 261, 243, 225. Kind 0 fills them in the order
    // close, minimise, update, help. Kinds 3 and 4 leave out update, so help moves up to 243; kind
    // 2 stops after minimise and kind 1 after close. With useKind false the kind is ignored, and
    // the last row gives the same places as kind 0.
    const QList<Case> cases = {
        {0, true, 279, 261, 243, 225}, {1, true, 279, -1, -1, -1},  {3, true, 279, 261, -1, 243},
        {4, true, 279, 261, -1, 243},  {2, true, 279, 261, -1, -1}, {1, false, 279, 261, 243, 225},
    };
    for (const Case& c : cases) {
        // Undoes the previous case's layout; otherwise a button that this kind leaves alone would
        // still be at its old place in the strip and not at 1,60.
        for (auto* b : {close, minimise, update, help})
            b->Move(1, 60);
        painter.PaintPictureButtons(*window, *scratchA, *scratchB, c.kind, c.useKind);
        SCOPED_TRACE(c.kind);
        const QList<std::pair<tk::PictureButton*, int>> expected = {
            {close, c.close}, {minimise, c.minimise}, {update, c.update}, {help, c.help}};
        for (const auto& [b, left] : expected)
            EXPECT_EQ(b->pos(), left < 0 ? QPoint(1, 60) : QPoint(left, 5))
                << b->Tag().toStdString();
    }
}

TEST_F(PainterTest, ComposedFacePutsEveryBlockInPlace)
{
    auto* b = Button(u"N"_s, 64, 28);
    // The entry name also selects the state: this one fills the Hot picture, and Normal stays
    // null.
    painter.DrawButtonFace(*scratchA, *scratchB, *b, u"点燃按钮"_s, QString(), QString(), false,
                           QColor(), false, 0);
    const QImage face = b->Picture(ButtonState::Hot).toImage();
    ASSERT_EQ(face.size(), QSize(64, 28));
    EXPECT_TRUE(b->Picture(ButtonState::Normal).isNull());
    // A point of the 64 by 28 face and the point of the skin's picture it must come from. Blocks
    // keep their distance to their own edges: the top left corner maps 1,1 to 1,1, while on the
    // right x drops by 2 and at the bottom y drops by 7, so 63,27 comes from 61,20.
    struct Probe {
        QPoint at, from;
    };
    // Centre, top (from column 11), bottom, right side, the four corners.
    for (const Probe& p :
         {Probe{{12, 11}, {12, 9}}, Probe{{35, 16}, {15, 9}}, Probe{{13, 2}, {14, 2}},
          Probe{{13, 25}, {14, 18}}, Probe{{56, 17}, {54, 10}}, Probe{{1, 1}, {1, 1}},
          Probe{{63, 0}, {61, 0}}, Probe{{0, 27}, {0, 20}}, Probe{{63, 27}, {61, 20}}}) {
        const QRgb c = face.pixel(p.at);
        EXPECT_EQ(testskin::FacePixelOf(c), p.from) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(qBlue(c), 20);
    }
}

TEST_F(PainterTest, AaFaceKeepsTheEarlierPicture)
{
    // An entry that holds just "aa" stands for no picture, so the pressed state must keep what the
    // button already had.
    testskin::Load({{u"按下按钮"_s, "aa"}});
    auto* b = Button(u"T确定图标确定"_s);
    const QPixmap earlier = QPixmap::fromImage(testskin::Solid(55, 22, Qt::darkCyan));
    // The four states start with the same picture, which makes a repainted state differ and an
    // untouched one compare equal.
    b->SetPictures(earlier, earlier, earlier, earlier);
    painter.PaintPictureButtons(*window, *scratchA, *scratchB, 0, true);
    EXPECT_EQ(b->Picture(ButtonState::Pressed).toImage(), earlier.toImage());
    EXPECT_NE(b->Picture(ButtonState::Normal).toImage(), earlier.toImage());
    EXPECT_NE(b->Picture(ButtonState::Disabled).toImage(), earlier.toImage());
}

TEST_F(PainterTest, IconIsDrawnWithWhiteTransparentLeftOfTheCaption)
{
    auto* b = Button(u"T确定图标确定"_s);
    painter.PaintPictureButtons(*window, *scratchA, *scratchB, 0, true);
    const QImage face = b->Picture(ButtonState::Normal).toImage();
    const int tw = scratchB->TextWidth(u"确定"_s);
    // Icon and caption are centred together, with 21 pixels set aside for the icon. For a caption
    // 25 wide that is (55 - 46) / 2.0 = 4.5, and the cast drops the fraction to 4.
    const int iconLeft = static_cast<int>((55 - (tw + 21)) / 2.0);
    // The icon's white corner lets the face through; its red middle is drawn.
    EXPECT_NE(testskin::FacePixelOf(face.pixel(iconLeft, 3)), QPoint(-1, -1));
    EXPECT_EQ(QColor(face.pixel(iconLeft + 8, 3 + 8)), QColor(Qt::red));
    EXPECT_EQ(QColor(face.pixel(iconLeft - 1, 3 + 8)).red() % 4, 0);
}

TEST_F(PainterTest, AaIconEntryDrawsNoIcon)
{
    testskin::Load({{u"确定图标"_s, "aa"}});
    auto* b = Button(u"T确定图标"_s);
    painter.PaintPictureButtons(*window, *scratchA, *scratchB, 0, true);
    const QImage face = b->Picture(ButtonState::Normal).toImage();
    // Row 11 is 3 + 8, the row through an icon's red middle in the test above, so scanning the
    // full width would meet a drawn icon wherever it was centred.
    for (int x = 0; x < 55; ++x)
        EXPECT_NE(QColor(face.pixel(x, 11)), QColor(Qt::red)) << x;
}

TEST_F(PainterTest, SetCheckAndIsChecked)
{
    auto* b = Button(u"S0"_s, 15, 15);
    struct Case {
        bool ticked, useGiven, expected;
    };
    // The box ends up checked when both flags are set; ticked without useGiven clears it. The
    // starting tag "S1" makes the clearing cases change something.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        b->SetTag(u"S1"_s);
        EXPECT_EQ(painter.SetCheck(*b, c.ticked, c.useGiven), c.expected);
        EXPECT_EQ(b->Tag(), c.expected ? u"S1"_s : u"S0"_s);
        EXPECT_EQ(painter.IsChecked(*b), c.expected);
        EXPECT_EQ(Colour(b->Picture(ButtonState::Hot)),
                  ColourOf(c.expected ? u"点燃选中"_s : u"点燃选择"_s));
    }
    // The state is read from the start of the tag, so text after "S1" does no harm here, although
    // painting wants the exact tag.
    b->SetTag(u"S1 extra"_s);
    EXPECT_TRUE(painter.IsChecked(*b));
}

TEST_F(PainterTest, SetTitleUsesTheSkinColourUnlessGiven)
{
    auto* strip = FrameLabel(u"中间"_s);
    window->SetCaption(u"旧标题"_s);
    // An empty title leaves the window's caption and copies it to the strip. With false as the
    // last argument the green is ignored in favour of the skin's title colour.
    painter.SetTitle(*window, QString(), QColor(Qt::green), false);
    EXPECT_EQ(strip->Caption(), u"旧标题"_s);
    EXPECT_EQ(strip->TextColor(), QColor(255, 0, 0));
    // A title that is given goes to the strip and to the window, so the two stay the same.
    painter.SetTitle(*window, u"询问："_s, QColor(Qt::green), true);
    EXPECT_EQ(strip->Caption(), u"询问："_s);
    EXPECT_EQ(window->Caption(), u"询问："_s);
    EXPECT_EQ(strip->TextColor(), QColor(Qt::green));
    EXPECT_TRUE(strip->font().families().contains(u"Noto Sans CJK SC"_s));
}

TEST_F(PainterTest, ColourOperationsTouchOnlyEmptyTags)
{
    auto* plain = FrameLabel(QString());
    auto* other = FrameLabel(u"N"_s);
    other->SetBackgroundColor(Qt::magenta);
    // With false the colour argument is ignored and the skin's window background is used, hence
    // the invalid QColor. The label tagged "N" must keep its magenta.
    painter.PaintLabels(*window, QColor(), false);
    EXPECT_EQ(plain->BackgroundColor(), QColor(0xFF, 0xF0, 0xE0));
    EXPECT_EQ(other->BackgroundColor(), QColor(Qt::magenta));
    painter.PaintLabels(*window, QColor(Qt::yellow), true);
    EXPECT_EQ(plain->BackgroundColor(), QColor(Qt::yellow));
}

} // namespace
