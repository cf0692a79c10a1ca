// Canvas: copy, fill, text and pictures, on hidden scratch canvases as the skin painter uses them.
#include <gtest/gtest.h>

#include "toolkit/Canvas.h"
#include "toolkit/Window.h"

namespace {

QImage Quadrants()
{
    // 62 x 21, like a button face: four coloured quadrants.
    QImage img(62, 21, QImage::Format_RGB32);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 62; ++x)
            img.setPixelColor(
                x, y, x < 31 ? (y < 10 ? Qt::red : Qt::green) : (y < 10 ? Qt::blue : Qt::yellow));
    return img;
}

struct CanvasTest : ::testing::Test {
    tk::Window* window = new tk::Window;
    tk::Canvas* a = new tk::Canvas(window);
    tk::Canvas* b = new tk::Canvas(window);
    void SetUp() override
    {
        a->SetVisible(false);
        b->SetVisible(false);
        a->Resize(16, 16);
        b->Resize(16, 16);
    }
    void TearDown() override { delete window; }
};

TEST_F(CanvasTest, PictureSurvivesResizeToItsSizeAndCopiesClip)
{
    a->SetPicture(Quadrants());
    a->Resize(62, 21);
    ASSERT_EQ(a->Image().size(), QSize(62, 21));
    EXPECT_EQ(a->Image().pixelColor(52, 15), QColor(Qt::yellow));

    b->Resize(55, 22);
    b->Clear();
    // Corner blocks as a button face is composed: (52,11) 10x10 to (Wb-10, Hb-10).
    b->CopyFrom(*a, QRect(52, 11, 10, 10), QPoint(45, 12));
    b->CopyFrom(*a, QRect(0, 0, 10, 10), QPoint(0, 0));
    // A block reaching past the right edge is clipped, not wrapped.
    b->CopyFrom(*a, QRect(10, 8, 10, 5), QPoint(50, 10));
    const QImage img = b->Image();
    EXPECT_EQ(img.size(), QSize(55, 22));
    EXPECT_EQ(img.pixelColor(45, 12), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(54, 21), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(54, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(20, 5), QColor(Qt::white));
}

TEST_F(CanvasTest, SourceRectPartlyOutsideTheSourceKeepsItsOffset)
{
    a->SetPicture(Quadrants());
    b->Resize(20, 20);
    b->Clear();
    b->CopyFrom(a->Image(), QRect(-5, -5, 10, 10), QPoint(0, 0));
    EXPECT_EQ(b->Image().pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(b->Image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(CanvasTest, FillTextAndTransparentIcon)
{
    b->Resize(64, 28);
    b->Clear();
    b->FillRect(QRect(0, 0, 64, 14), Qt::blue);
    EXPECT_EQ(b->Image().pixelColor(63, 13), QColor(Qt::blue));
    EXPECT_EQ(b->Image().pixelColor(63, 14), QColor(Qt::white));

    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    icon.setPixelColor(8, 8, Qt::black);
    b->DrawImage(QPoint(0, 0), icon, QColor(Qt::white));
    EXPECT_EQ(b->Image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(b->Image().pixelColor(8, 8), QColor(Qt::black));

    const QString caption = QStringLiteral("确定");
    EXPECT_GT(b->TextWidth(caption), 10);
    EXPECT_GT(b->TextHeight(caption), 8);
    b->SetTextColor(Qt::black);
    const QImage before = b->Image();
    b->WriteText(QPoint(20, 14), caption);
    EXPECT_NE(b->Image(), before);
    // Nothing is written above the text's top.
    EXPECT_EQ(b->Image().copy(20, 0, 40, 14), before.copy(20, 0, 40, 14));
}

TEST_F(CanvasTest, GrowingKeepsPixelsAndFillsWithBackground)
{
    b->Resize(10, 10);
    b->FillRect(QRect(0, 0, 10, 10), Qt::green);
    b->SetBackgroundColor(Qt::black);
    b->Resize(20, 10);
    EXPECT_EQ(b->Image().pixelColor(9, 9), QColor(Qt::green));
    EXPECT_EQ(b->Image().pixelColor(15, 5), QColor(Qt::black));
    b->SetWidth(1);
    b->SetHeight(40);
    EXPECT_EQ(b->Image().size(), QSize(1, 40));
}

// A layout sizes its controls with setGeometry before anything is shown; a hidden scratch
// canvas is never shown and gets no resize event, yet its image must have the layout's size.
TEST_F(CanvasTest, HiddenCanvasSizedByTheLayoutDrawsOverItsWholeArea)
{
    auto* scratch = new tk::Canvas(window);
    scratch->setGeometry(0, 0, 200, 60);
    scratch->SetVisible(false);
    window->show();
    scratch->FillRect(QRect(150, 40, 10, 10), Qt::blue);
    ASSERT_EQ(scratch->Image().size(), QSize(200, 60));
    EXPECT_EQ(scratch->Image().pixelColor(155, 45), QColor(Qt::blue));
}

} // namespace
