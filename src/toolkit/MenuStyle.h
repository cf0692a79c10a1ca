#pragma once

// The menu-style control: eight colours that the menus attached to it are drawn in. It sits
// in a window's layout as an invisible control so the skin painter finds it by kind.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "toolkit/Control.h"

class QMenu;
class QStyle;

namespace tk {

enum class MenuColor {
    Background = 0,       // menu background
    Highlight,            // highlighted item
    SideBarFrom,          // side-bar gradient, top
    SideBarTo,            //   ... bottom
    MenuBarHighlightFrom, // highlighted menu-bar item gradient, start
    MenuBarHighlightTo,   //   ... end
    HighlightOutline,     // outline of the highlighted area
    Separator,            // separator lines
};
inline constexpr int MenuColorCount = 8;

class MenuStyle final : public QWidget, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit MenuStyle(QWidget* parent = nullptr);
    ~MenuStyle() override;

    QColor Color(MenuColor role) const { return colors_[int(role)]; }
    void SetColors(const QList<QColor>& eightColors);

    // Draws the menu (and its sub-menus, present and future) in this control's colours.
    void Attach(QMenu* menu);
    QStyle* Style() const;

    static constexpr int SideBarWidth = 22;

private:
    void Repaint();

    QColor colors_[MenuColorCount];
    QStyle* style_;
    QList<QPointer<QMenu>> menus_;
};

} // namespace tk
