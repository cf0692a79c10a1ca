#include "mainwindow/CardPlacement.h"

#include <gtest/gtest.h>

namespace {

constexpr QSize kCard(530, 592);
constexpr QSize kMain(760, 462);

// The main window's title-strip and side-bar buttons as the layout places them, for a main
// window whose top-left corner is `at`.
QList<QRect> MainControls(QPoint at)
{
    QList<QRect> controls;
    for (const int x : {667, 685, 703, 721, 739})
        controls.append(QRect(at + QPoint(x, 5), QSize(15, 15)));
    for (int k = 0; k < 9; ++k)
        controls.append(QRect(at + QPoint(17, 58 + 43 * k), QSize(64, 28)));
    return controls;
}

TEST(CardPlacement, BesideTheMainWindowElseCoveringTheFewestControlsInsideTheArea)
{
    const struct {
        const char* what;
        QRect area;
        QPoint main;
        QSize card;
        QPoint want;
        int covered;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1050}, {100, 40}, kCard, {868, 40}, 0},
        {"right first", {0, 0, 1920, 1050}, {600, 40}, kCard, {1368, 40}, 0},
        {"room on the left only", {0, 0, 1280, 738}, {700, 100}, kCard, {162, 100}, 0},
        {"level with the main window, kept inside",
         {0, 0, 1280, 738},
         {700, 400},
         kCard,
         {162, 146},
         0},
        // 1280 wide, main window centred: neither side has room. The card goes between the
        // side bar and the title buttons, as high as the area allows.
        {"centred on a 1280-wide screen", {0, 0, 1280, 738}, {260, 153}, kCard, {397, 0}, 0},
        // Low enough to clear the title buttons, as far right as the area allows.
        {"main window at the top left", {0, 0, 1024, 738}, {0, 0}, kCard, {494, 146}, 0},
        // A panel on the left takes 64 pixels; right of the side bar, below the title strip.
        {"area not at the screen's corner", {64, 0, 1216, 768}, {500, 100}, kCard, {750, 176}, 0},
        // No place misses every button: the side bar goes under, the title strip stays clear.
        {"some controls must go under", {0, 0, 800, 600}, {50, 0}, {700, 600}, {0, 0}, 9},
        {"card larger than the area", {0, 0, 400, 300}, {0, 0}, kCard, {0, 0}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QRect> controls = MainControls(c.main);
        const QPoint at = CardPlacement(c.area, QRect(c.main, kMain), c.card, controls);
        EXPECT_EQ(at, c.want);
        const QRect card(at, c.card);
        if (c.area.width() >= c.card.width() && c.area.height() >= c.card.height()) {
            EXPECT_TRUE(c.area.contains(card));
        }
        EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                                [&](const QRect& control) { return card.intersects(control); }),
                  c.covered);
    }
}

// The quick-query strip as it first stands: at the right of the screen, above the taskbar.
QRect QueryStrip(const QRect& area)
{
    return {area.left() + area.width() - 326 - 10, area.top() + area.height() - 32, 326, 32};
}

TEST(CardPlacement, KeepsClearOfTheProgramsOtherWindowsFirst)
{
    const struct {
        const char* what;
        QRect area;
        QPoint main;
        QList<QRect> others;
        QPoint want;
    } cases[] = {
        // The card of the last row on a 1280 x 800 screen went to the bottom right, over the
        // strip; it now stops above it.
        {"main window at the top left, strip below",
         {0, 0, 1280, 800},
         {0, 0},
         {QueryStrip({0, 0, 1280, 800})},
         {750, 176}},
        {"main window centred, strip below",
         {0, 0, 1280, 800},
         {260, 169},
         {QueryStrip({0, 0, 1280, 800})},
         {414, 208}},
        // Beside the main window would cover the strip: the other side instead.
        {"right of the main window is over the strip",
         {0, 0, 1920, 1050},
         {600, 500},
         {QueryStrip({0, 0, 1920, 1050})},
         {62, 458}},
        // The strip moved to the top right and expanded; a taskbar takes the bottom 40
        // pixels, the tray icon on it.
        {"expanded query window and the tray icon",
         {0, 0, 1280, 760},
         {0, 0},
         {QRect(944, 0, 326, 400), QRect(1250, 770, 24, 24)},
         {414, 168}},
        // Nowhere misses both: the strip goes under rather than a title button.
        {"no room for both", {0, 0, 800, 600}, {40, 0}, {QRect(0, 0, 800, 600)}, {177, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QRect> controls = MainControls(c.main);
        const QPoint at = CardPlacement(c.area, QRect(c.main, kMain), kCard, controls, c.others);
        EXPECT_EQ(at, c.want);
        const QRect card(at, kCard);
        EXPECT_TRUE(c.area.contains(card));
        const bool roomForBoth = c.others.first() != c.area;
        if (roomForBoth) {
            for (const QRect& other : c.others)
                EXPECT_FALSE(card.intersects(other));
        }
        const auto covered =
            std::count_if(controls.begin(), controls.end(),
                          [&](const QRect& control) { return card.intersects(control); });
        EXPECT_EQ(covered, 0);
    }
}

} // namespace
