/*
 * Checks the arithmetic behind drawing a button face, without painting anything. NineSliceCopies
 * turns a target size into an ordered list of block copies out of a 62 × 21 source picture, and
 * PlaceIconAndCaption gives the positions of icon and caption. The order of the copies matters,
 * because blocks may overlap and the later one wins.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "skin/FaceGeometry.h"

using skin::BlockCopy;
using skin::NineSliceCopies;

namespace {

// Picks out the targets of one source block and keeps their order, so a test can look at one part
// of the face at a time.
QList<QPoint> TargetsOf(const QList<BlockCopy>& copies, const QRect& source)
{
    QList<QPoint> out;
    for (const BlockCopy& c : copies)
        if (c.source == source)
            out.append(c.to);
    return out;
}

// Source blocks in the 62 × 21 picture. The right-hand ones start at 52 and the bottom ones at 11,
// so that 10 pixels reach exactly to the edge.
const QRect kCentre(10, 8, 10, 5);
const QRect kTop(11, 0, 10, 10);
const QRect kBottom(11, 11, 10, 10);
const QRect kLeft(0, 8, 10, 5);
const QRect kRight(52, 8, 10, 5);

} // namespace

TEST(NineSlice, StandardButtonHasFourColumnsAndOneRow)
{
    const QList<BlockCopy> copies = NineSliceCopies(55, 22);
    // The last column covers x = 40 to 49 and runs under the right-hand blocks, which start at 55
    // - 10 = 45. They are copied later and cover the excess.
    EXPECT_EQ(TargetsOf(copies, kCentre), (QList<QPoint>{{10, 10}, {20, 10}, {30, 10}, {40, 10}}));
    EXPECT_EQ(TargetsOf(copies, kTop), (QList<QPoint>{{10, 0}, {20, 0}, {30, 0}, {40, 0}}));
    EXPECT_EQ(TargetsOf(copies, kBottom), (QList<QPoint>{{10, 12}, {20, 12}, {30, 12}, {40, 12}}));
    EXPECT_EQ(TargetsOf(copies, kLeft), (QList<QPoint>{{0, 10}}));
    EXPECT_EQ(TargetsOf(copies, kRight), (QList<QPoint>{{45, 10}}));
    // Corners last, in order: top-left, top-right, bottom-left, bottom-right.
    ASSERT_EQ(copies.size(), 4 + 8 + 2 + 4);
    EXPECT_EQ(copies.mid(14), (QList<BlockCopy>{{QRect(0, 0, 10, 10), {0, 0}},
                                                {QRect(52, 0, 10, 10), {45, 0}},
                                                {QRect(0, 11, 10, 10), {0, 12}},
                                                {QRect(52, 11, 10, 10), {45, 12}}}));
    // Centre first, then top/bottom, then sides.
    EXPECT_EQ(copies[0].source, kCentre);
    EXPECT_EQ(copies[4].source, kTop);
    EXPECT_EQ(copies[5].source, kBottom);
    EXPECT_EQ(copies[12].source, kLeft);
}

TEST(NineSlice, TallerButtonHasTwoCentreRows)
{
    const QList<BlockCopy> copies = NineSliceCopies(64, 28);
    const QList<QPoint> centre = TargetsOf(copies, kCentre);
    ASSERT_EQ(centre.size(), 10);
    QSet<int> rows, columns;
    for (const QPoint& p : centre) {
        rows.insert(p.y());
        columns.insert(p.x());
    }
    // Rows start at 10 and are 5 high. Height 28 gives (28 - 20) / 5 + 1 = 2 of them, height 22
    // only one.
    EXPECT_EQ(rows, (QSet<int>{10, 15}));
    EXPECT_EQ(columns, (QSet<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(TargetsOf(copies, kRight), (QList<QPoint>{{54, 10}, {54, 15}}));
    EXPECT_EQ(TargetsOf(copies, kBottom).first(), QPoint(10, 18));
}

TEST(NineSlice, ColumnCountTruncatesTowardZero)
{
    struct Case {
        int width;
        int columns;
    };
    // The counts fit (width - 20) / 10 + 1. Width 29 gives 0 + 1 and width 30 gives 1 + 1. At
    // width 11, -9 / 10 truncates to 0 and leaves one column; rounding down would leave none.
    for (const Case c :
         {Case{11, 1}, Case{29, 1}, Case{30, 2}, Case{10, 0}, Case{5, 0}, Case{1, 0}}) {
        const QList<BlockCopy> copies = NineSliceCopies(c.width, 22);
        EXPECT_EQ(TargetsOf(copies, kTop).size(), c.columns) << c.width;
        EXPECT_EQ(TargetsOf(copies, kCentre).size(), c.columns) << c.width;
        // Sides and corners are always there.
        EXPECT_EQ(TargetsOf(copies, kLeft).size(), 1) << c.width;
        // One row at this height, so each column adds a centre, a top and a bottom block; two
        // sides and four corners follow. Width 30 gives 12 copies.
        EXPECT_EQ(copies.size(), 3 * c.columns + 2 + 4) << c.width;
    }
}

TEST(FacePlacement, IconAndCaptionByLayout)
{
    using skin::FacePlacement;
    using skin::PlaceIconAndCaption;
    // 55 × 22 button, caption 24 × 16.
    EXPECT_EQ(PlaceIconAndCaption(55, 22, 24, 16, true, true, false, 0),
              (FacePlacement{true, {5, 3}, {26, 4}}));
    // Icon above caption: 16 + 5 + 16 = 37 pixels high, so the icon starts at (40 - 37) / 2 = 1
    // and the caption at 1 + 16 + 5 = 22. Each is centred across by itself.
    EXPECT_EQ(PlaceIconAndCaption(55, 40, 24, 16, true, true, false, 1),
              (FacePlacement{true, {19, 1}, {15, 22}}));
    // Icon alone, centred at (55 - 16) / 2 = 19; the caption position stays at its default.
    EXPECT_EQ(PlaceIconAndCaption(55, 22, 24, 16, true, true, false, 2),
              (FacePlacement{true, {19, 3}, {0, 0}}));
    // No icon: centred one pixel right and down; an icon marked absent: not right.
    EXPECT_EQ(PlaceIconAndCaption(55, 22, 24, 16, false, true, false, 0),
              (FacePlacement{false, {}, {16, 4}}));
    EXPECT_EQ(PlaceIconAndCaption(55, 22, 24, 16, true, false, false, 0),
              (FacePlacement{false, {}, {16, 4}}));
    // (55 - 24) / 2 = 15, without the extra pixel that gives 16 above.
    EXPECT_EQ(PlaceIconAndCaption(55, 22, 24, 16, true, true, true, 0),
              (FacePlacement{false, {}, {15, 4}}));
    // Halves truncate toward zero, also below zero: (10 - 45) / 2 = -17.5 -> -17.
    EXPECT_EQ(PlaceIconAndCaption(10, 22, 24, 16, true, true, false, 0).icon, QPoint(-17, 3));
}
