/*
 * Tries the two spots beside the main window first, then weighs a grid of candidate corners by a
 * cost compared part by part. Candidates are clamped into the area before weighing, so the winner
 * keeps a card that fits inside it.
 */
#include "contacts/CardPlacement.h"

#include <algorithm>
#include <tuple>

namespace {

int Clamp(int value, int low, int high)
{
    // std::clamp needs low <= high, which an oversized card breaks: 800 wide in an area 600 wide
    // from 0 gives maxLeft -200, and the result is 0.
    return high < low ? low : std::clamp(value, low, high);
}

} // namespace

QPoint CardPlacement(const QRect& area, const QRect& main, const QSize& card,
                     const QList<QRect>& controls)
{
    const int minLeft = area.left();
    // QRect::right() is left + width - 1, so the edge is computed from the width.
    const int maxLeft = area.left() + area.width() - card.width();
    const int minTop = area.top();
    const int maxTop = area.top() + area.height() - card.height();
    const int level = Clamp(main.top(), minTop, maxTop);
    const QPoint right(main.left() + main.width() + CardGap, level);
    const QPoint left(main.left() - CardGap - card.width(), level);
    if (maxTop >= minTop) {
        for (const QPoint& beside : {right, left})
            if (beside.x() >= minLeft && beside.x() <= maxLeft)
                return beside;
    }

    // The best place has each edge on the area's edge, beside the main window or just
    // clear of a control, so those are the places to weigh.
    QList<int> xs{minLeft, maxLeft, right.x(), left.x()};
    QList<int> ys{minTop, maxTop, level};
    for (const QRect& c : controls) {
        xs << c.left() + c.width() << c.left() - card.width();
        ys << c.top() + c.height() << c.top() - card.height();
    }
    QPoint best(Clamp(right.x(), minLeft, maxLeft), level);
    // One more than the controls that can be covered, so the first candidate always replaces it.
    std::tuple<qsizetype, qint64, int> bestCost{controls.size() + 1, 0, 0};
    for (const int x : xs) {
        for (const int y : ys) {
            const QPoint at(Clamp(x, minLeft, maxLeft), Clamp(y, minTop, maxTop));
            const QRect placed(at, card);
            const auto covered =
                std::count_if(controls.begin(), controls.end(),
                              [&](const QRect& c) { return placed.intersects(c); });
            const QRect over = placed.intersected(main);
            // Compared left to right: {0, 9000, 500} beats {1, 0, 0}.
            const std::tuple<qsizetype, qint64, int> cost{
                covered, qint64(over.width()) * over.height(),
                std::abs(at.x() - right.x()) + std::abs(at.y() - level)};
            if (cost < bestCost) {
                bestCost = cost;
                best = at;
            }
        }
    }
    return best;
}
