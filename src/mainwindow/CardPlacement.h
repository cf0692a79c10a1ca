#pragma once

// Where the contact card goes on the screen, as a function of the geometry alone.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The card's top-left corner inside `area` (the screen's available area, which leaves out
// the taskbar). Beside the main window, right of it and else left of it, level with its
// top, when the card fits there and covers none of `others`. Otherwise the place inside the
// area that covers the fewest of `others` (the program's other windows — the quick-query
// strip — and the tray icon, in screen coordinates), then the fewest of `controls` (the main
// window's controls, in screen coordinates), then the least of the main window, then the
// nearest to the place right of it. A card larger than the area starts at its top left.
QPoint CardPlacement(const QRect& area, const QRect& main, const QSize& card,
                     const QList<QRect>& controls, const QList<QRect>& others = {});

// Pixels between the main window and a card beside it.
inline constexpr int CardGap = 8;
