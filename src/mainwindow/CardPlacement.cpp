/*
 * Chooses the card's top-left corner from rectangles alone, without touching a window. The two
 * places beside the main window are tried first; if neither fits freely, edge coordinates are
 * collected from all the rectangles, and every x is paired with every y and scored. The pair with
 * the lowest cost wins.
 */
#include "mainwindow/CardPlacement.h"

#include <algorithm>
#include <tuple>

namespace {

// An oversized card makes high smaller than low, which std::clamp does not allow: area 0 to 500
// and card width 530 give low 0, high -30, result 0.
int Clamp(int value, int low, int high)
{
    return high < low ? low : std::clamp(value, low, high);
}

qsizetype CountCovered(const QRect& placed, const QList<QRect>& rects)
{
    return std::count_if(rects.begin(), rects.end(),
                         [&](const QRect& r) { return placed.intersects(r); });
}

} // namespace

QPoint CardPlacement(const QRect& area, const QRect& main, const QSize& card,
                     const QList<QRect>& controls, const QList<QRect>& others)
{
    const int minLeft = area.left();
    const int maxLeft = area.left() + area.width() - card.width();
    const int minTop = area.top();
    const int maxTop = area.top() + area.height() - card.height();
    const int level = Clamp(main.top(), minTop, maxTop);
    // With main.left() 600, width 300 and a card 530 wide, right starts at 908 and left at 62.
    const QPoint right(main.left() + main.width() + CardGap, level);
    const QPoint left(main.left() - CardGap - card.width(), level);
    if (maxTop >= minTop) {
        for (const QPoint& beside : {right, left})
            if (beside.x() >= minLeft && beside.x() <= maxLeft &&
                CountCovered(QRect(beside, card), others) == 0)
                return beside;
    }

    // The best place has each edge on the area's edge, beside the main window or just
    // clear of a control or another window, so those are the places to weigh.
    QList<int> xs{minLeft, maxLeft, right.x(), left.x()};
    QList<int> ys{minTop, maxTop, level};
    for (const QList<QRect>* rects : {&controls, &others}) {
        for (const QRect& c : *rects) {
            xs << c.left() + c.width() << c.left() - card.width();
            ys << c.top() + c.height() << c.top() - card.height();
        }
    }
    QPoint best(Clamp(right.x(), minLeft, maxLeft), level);
    using Cost = std::tuple<qsizetype, qsizetype, qint64, int>;
    // One more than either count can reach, so the first candidate scored always replaces it.
    Cost bestCost{others.size() + 1, controls.size() + 1, 0, 0};
    for (const int x : xs) {
        for (const int y : ys) {
            const QPoint at(Clamp(x, minLeft, maxLeft), Clamp(y, minTop, maxTop));
            const QRect placed(at, card);
            const QRect over = placed.intersected(main);
            // Tuples compare field by field, so a later field only breaks ties in the earlier
            // ones.
            const Cost cost{CountCovered(placed, others), CountCovered(placed, controls),
                            qint64(over.width()) * over.height(),
                            std::abs(at.x() - right.x()) + std::abs(at.y() - level)};
            if (cost < bestCost) {
                bestCost = cost;
                best = at;
            }
        }
    }
    return best;
}
