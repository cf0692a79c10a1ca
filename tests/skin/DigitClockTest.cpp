/*
 * Checks where the digit clock puts its glyphs and how much it redraws. The fixture supplies a
 * settable time, a canvas for the glyph strip and one for the face; a test calls Prepare first,
 * then sets the time and calls DrawTime, which returns the number of blocks copied. Strips of
 * solid colours let a test read from one pixel which glyph landed where.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

#include "skin/DigitClock.h"
#include "toolkit/Canvas.h"
#include "toolkit/Window.h"

namespace {

// The clock keeps using the object it was given, so a test moves time on by assigning now between
// two draws.
class FixedTime final : public skin::TimeOfDaySource {
public:
    QTime now;
    QTime Now() const override { return now; }
};

// Glyph i of a test strip is one solid colour; the colon glyph (10) too.
QColor GlyphColour(int glyph)
{
    // Red rises from 10 to 230 and green falls from 200 to 90 over glyphs 0 to 11, so each colour
    // is valid and differs from the others and from the black face.
    return QColor(20 * glyph + 10, 200 - 10 * glyph, 77);
}

// Twelve equal cells; with a width not divisible by 12 the remainder at the right stays white.
QImage TestStrip(int width = 144, int height = 19)
{
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const int w = width / 12;
    for (int g = 0; g < 12; ++g)
        p.fillRect(g * w, 0, w, height, GlyphColour(g));
    return strip;
}

class DigitClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<tk::Window>();
        holder = new tk::Canvas(window.get());
        holder->SetVisible(false);
        face = new tk::Canvas(window.get());
        face->SetGeometry(5, 5, 218, 22);
        face->SetBackgroundColor(Qt::black);
        face->Clear();
        clock.SetTimeSource(time);
    }
    void Prepare(QImage strip)
    {
        QImage noFace;
        clock.Prepare(*window, *holder, *face, noFace, false, strip, true);
    }
    // The glyph drawn with its left edge at x, by its colour (sampled clear of the two pixels
    // where an hour digit overlaps the colon); -1 for anything else.
    int GlyphAt(int x) const
    {
        const QColor c = face->Image().pixel(x + 4, clock.top + 1);
        for (int g = 0; g < 12; ++g)
            if (c == GlyphColour(g))
                return g;
        return -1;
    }

    // Declared before the clock and so destroyed after it, which keeps the time source alive as
    // long as the clock.
    FixedTime time;
    skin::DigitClock clock;
    std::unique_ptr<tk::Window> window;
    tk::Canvas* holder = nullptr;
    tk::Canvas* face = nullptr;
};

TEST_F(DigitClockTest, BuiltinStripOnTheQueryFace)
{
    QImage strip = skin::BuiltinClockStripImage();
    ASSERT_EQ(strip.size(), QSize(144, 19));
    Prepare(strip);
    EXPECT_EQ(clock.digitWidth, 12);
    EXPECT_EQ(clock.digitHeight, 19);
    // Eight blocks of 12 make 96 pixels: 2 + (218 - 96) / 2 = 63.
    EXPECT_EQ(clock.left, 63);
    EXPECT_EQ(clock.top, 2);
    EXPECT_EQ(holder->size(), QSize(144, 19));
    EXPECT_EQ(face->geometry(), QRect(5, 5, 218, 22)); // no face picture: left as it is
    // No hour has the value -1, so the first draw after Prepare sees a change and paints
    // everything.
    EXPECT_EQ(clock.lastHour, -1);
    EXPECT_EQ(clock.colonsDrawn, 0);
}

TEST_F(DigitClockTest, GlyphsGoToTheirPlaces)
{
    Prepare(TestStrip());
    time.now = QTime(9, 5, 7);
    EXPECT_EQ(clock.DrawTime(*holder, *face), 8);
    struct Place {
        int x, glyph;
    };
    // The time 09:05:07. The first colon starts at 85, two pixels before the second hour digit
    // ends at 86; the digits after a colon start 12 pixels on from it.
    for (const Place p : {Place{63, 0}, Place{75, 9}, Place{85, 10}, Place{97, 0}, Place{109, 5},
                          Place{121, 10}, Place{133, 0}, Place{145, 7}})
        EXPECT_EQ(GlyphAt(p.x), p.glyph) << p.x;
    // The colon block is 10 pixels wide, not w: the face shows through right after it.
    EXPECT_EQ(face->Image().pixel(85 + 9, 3), GlyphColour(10).rgb());
    EXPECT_EQ(face->Image().pixel(85 + 10, 3), QColor(Qt::black).rgb());
    EXPECT_EQ(clock.colonsDrawn, 1);
}

TEST_F(DigitClockTest, RedrawsOnlyWhatChanged)
{
    Prepare(TestStrip());
    struct Step {
        QTime at;
        int blocks;
    };
    // The first draw copies six digits and two colons. Later draws copy whole pairs: one new
    // second costs 2 blocks even if the tens digit stays, and midnight changes all three pairs for
    // 6, without the colons.
    const QList<Step> steps = {
        {QTime(23, 59, 58), 8}, {QTime(23, 59, 58), 0}, {QTime(23, 59, 59), 2},
        {QTime(0, 0, 0), 6},    {QTime(0, 1, 0), 2},    {QTime(0, 1, 1), 2},
    };
    for (const Step& s : steps) {
        time.now = s.at;
        EXPECT_EQ(clock.DrawTime(*holder, *face), s.blocks) << s.at.toString().toStdString();
    }
    // The last step leaves 00:01:01 on the face, so the tens of minutes and seconds are 0 and
    // their units 1.
    for (const int x : {63, 75, 97, 133})
        EXPECT_EQ(GlyphAt(x), 0) << x;
    EXPECT_EQ(GlyphAt(109), 1);
    EXPECT_EQ(GlyphAt(145), 1);
    // A new Prepare starts over: everything again.
    Prepare(TestStrip());
    EXPECT_EQ(clock.DrawTime(*holder, *face), 8);
}

TEST_F(DigitClockTest, GlyphWidthTruncates)
{
    Prepare(TestStrip(150, 19));
    // 150 / 12 is 12.5, cut to 12, while the holder keeps the full strip width.
    EXPECT_EQ(clock.digitWidth, 12);
    EXPECT_EQ(holder->size(), QSize(150, 19));
}

TEST_F(DigitClockTest, FacePictureSizesTheFaceAndTheWindow)
{
    QImage facePicture(120, 50, QImage::Format_RGB32);
    facePicture.fill(Qt::gray);
    QImage strip = TestStrip();
    clock.Prepare(*window, *holder, *face, facePicture, true, strip, true);
    EXPECT_EQ(face->geometry(), QRect(0, 0, 120, 50));
    EXPECT_EQ(window->size(), QSize(120, 50));
    // This gives 14, by the same sum as on the wide face.
    EXPECT_EQ(clock.left, 2 + (120 - 96) / 2);
    EXPECT_EQ(clock.top, 16);
}

TEST_F(DigitClockTest, NoPicturesGivenMeansTheBuiltinOnes)
{
    QImage facePicture, strip;
    // With both flags false, the two images passed in are filled with the built-in pictures.
    clock.Prepare(*window, *holder, *face, facePicture, false, strip, false);
    EXPECT_EQ(strip.size(), QSize(144, 19));
    EXPECT_EQ(facePicture.size(), QSize(120, 50));
    EXPECT_EQ(holder->size(), QSize(144, 19));
}

} // namespace
