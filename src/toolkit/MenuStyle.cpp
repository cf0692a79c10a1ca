/*
 * Paints menus through a proxy style that takes its colours from one hidden control. Attach puts
 * the shared style on a menu and on the sub-menus it then has, and remembers them in a list of
 * guarded pointers. Qt then calls the style to size and draw each row, and every colour is looked
 * up in the owning control at that moment. SetColors therefore only has to store the colours and
 * ask the remembered menus to repaint. The destructor takes the style off those menus before the
 * style is destroyed.
 */
#include "toolkit/MenuStyle.h"

#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tk {

namespace {

// Draws menus from the eight colours of one style control.
class MenuProxyStyle final : public QProxyStyle {
public:
    explicit MenuProxyStyle(const MenuStyle* owner) : owner_(owner) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Both elements draw the side bar and the outline, but only the panel fills the
        // background.
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            const QRect r = option->rect;
            if (element == PE_PanelMenu)
                painter->fillRect(r, Color(MenuColor::Background));
            QLinearGradient bar(r.topLeft(), r.bottomLeft());
            bar.setColorAt(0, Color(MenuColor::SideBarFrom));
            bar.setColorAt(1, Color(MenuColor::SideBarTo));
            painter->fillRect(QRect(r.left(), r.top(), MenuStyle::SideBarWidth, r.height()), bar);
            painter->setPen(Color(MenuColor::Separator));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws one pixel past the width and height given, so the outline is
            // shrunk by 1: a 100-wide rectangle at 0 is drawn as 99 and covers pixels 0 to 99.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                DrawItem(*item, painter);
                return;
            }
        }
        if (element == CE_MenuBarItem) {
            // Menu-bar items that are not selected fall through to the base style. This branch
            // matters only for a menu bar that has been given Style().
            if (option->state & State_Selected) {
                QLinearGradient g(option->rect.topLeft(), option->rect.bottomLeft());
                g.setColorAt(0, Color(MenuColor::MenuBarHighlightFrom));
                g.setColorAt(1, Color(MenuColor::MenuBarHighlightTo));
                painter->fillRect(option->rect, g);
                painter->setPen(Color(MenuColor::HighlightOutline));
                painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
                if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                    painter->setPen(item->palette.color(QPalette::ButtonText));
                    painter->drawText(option->rect, Qt::AlignCenter | Qt::TextShowMnemonic,
                                      item->text);
                }
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_MenuPanelWidth)
            return 1;
        if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // A separator row is 5 high and keeps the width it was offered. Other rows are 22 + 8 + text +
    // 24 wide, at least 100, and at least 22 high. A text 80 wide gives 134, a text 30 wide gives
    // 84, raised to 100. The left and right parts must cover the insets of textRect in DrawItem:
    // of 134, 30 + 16 are taken, leaving 88 for the text.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (item->menuItemType == QStyleOptionMenuItem::Separator)
                    return {size.width(), 5};
                const QFontMetrics fm(item->font);
                int w = MenuStyle::SideBarWidth + 8 + fm.horizontalAdvance(item->text) + 24;
                return {std::max(w, 100), std::max(22, fm.height() + 6)};
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    QColor Color(MenuColor role) const { return owner_->Color(role); }

    // Paints one row from back to front: background, side bar, highlight, tick, text, arrow. Each
    // row covers what the panel drew beneath it, so it has to repeat the side bar.
    void DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const
    {
        const QRect r = item.rect;
        painter->fillRect(r, Color(MenuColor::Background));
        // The gradient runs over the height of the whole menu, not of this row, so the side bars
        // of successive rows join into one continuous blend.
        QLinearGradient bar(QPointF(r.left(), item.menuRect.top()),
                            QPointF(r.left(), item.menuRect.bottom()));
        bar.setColorAt(0, Color(MenuColor::SideBarFrom));
        bar.setColorAt(1, Color(MenuColor::SideBarTo));
        painter->fillRect(QRect(r.left(), r.top(), MenuStyle::SideBarWidth, r.height()), bar);
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            painter->setPen(Color(MenuColor::Separator));
            const int y = r.center().y();
            painter->drawLine(r.left() + MenuStyle::SideBarWidth + 4, y, r.right() - 4, y);
            return;
        }
        const bool enabled = item.state & State_Enabled;
        // A disabled row gets no highlight even when it is the selected one.
        if ((item.state & State_Selected) && enabled) {
            // In a 100 by 22 row at 0,0 the fill covers x 2 to 96 and y 1 to 19, and the outline
            // reaches 97 and 20. That leaves two pixels free at each side and one above and below.
            const QRect h = r.adjusted(2, 1, -3, -2);
            painter->fillRect(h, Color(MenuColor::Highlight));
            painter->setPen(Color(MenuColor::HighlightOutline));
            // The sub-menu arrow below leaves its brush set in the painter; without this reset
            // drawRect could fill over the highlight.
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(h);
        }
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
            // Save and restore keep the antialiasing and the two-pixel pen from affecting the text
            // and arrow drawn afterwards.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(item.palette.color(QPalette::Text), 2));
            const QPoint c(r.left() + MenuStyle::SideBarWidth / 2, r.center().y());
            painter->drawPolyline(
                QPolygon({c + QPoint(-5, 0), c + QPoint(-2, 3), c + QPoint(4, -4)}));
            painter->restore();
        }
        painter->setPen(
            item.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        const QRect textRect = r.adjusted(MenuStyle::SideBarWidth + 8, 0, -16, 0);
        QString text = item.text;
        // Text after a tab, where Qt menus carry the shortcut, is not drawn.
        const qsizetype tab = text.indexOf(u'\t');
        if (tab >= 0)
            text.truncate(tab);
        painter->setFont(item.font);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text);
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            // The arrow sits inside the 16 pixels kept free at the right of the text: in a
            // 100-wide row the text ends at 83 and the arrow spans 89 to 93.
            const int x = r.right() - 10;
            const int y = r.center().y();
            painter->setBrush(item.palette.color(QPalette::Text));
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(QPolygon({QPoint(x, y - 4), QPoint(x + 4, y), QPoint(x, y + 4)}));
        }
    }

    // Not owned. The colours are read through this pointer at each draw, so the control must
    // outlive any drawing with the style.
    const MenuStyle* owner_;
};

} // namespace

MenuStyle::MenuStyle(QWidget* parent) : QWidget(parent), Control(this)
{
    colors_[int(MenuColor::Background)] = QColor(250, 250, 250);
    colors_[int(MenuColor::Highlight)] = QColor(200, 220, 250);
    colors_[int(MenuColor::SideBarFrom)] = QColor(220, 230, 245);
    colors_[int(MenuColor::SideBarTo)] = QColor(160, 185, 225);
    colors_[int(MenuColor::MenuBarHighlightFrom)] = QColor(230, 240, 255);
    colors_[int(MenuColor::MenuBarHighlightTo)] = QColor(190, 210, 240);
    colors_[int(MenuColor::HighlightOutline)] = QColor(90, 130, 200);
    colors_[int(MenuColor::Separator)] = QColor(170, 170, 170);
    style_ = new MenuProxyStyle(this);
    // As a child object the style is deleted by the QWidget base destructor, after the body of
    // ~MenuStyle has run.
    style_->setParent(this);
    resize(0, 0);
    hide();
}

MenuStyle::~MenuStyle()
{
    // QWidget::setStyle takes no ownership, so menus that outlive this control must let go of the
    // style here. Menus already destroyed read as null and are skipped.
    for (const QPointer<QMenu>& menu : menus_)
        if (menu)
            menu->setStyle(nullptr);
}

QStyle* MenuStyle::Style() const
{
    return style_;
}

void MenuStyle::SetColors(const QList<QColor>& eightColors)
{
    // A shorter list changes only the leading roles: three colours replace Background, Highlight
    // and SideBarFrom and leave the rest. Entries beyond the eighth are ignored.
    for (int i = 0; i < MenuColorCount && i < eightColors.size(); ++i)
        colors_[i] = eightColors[i];
    Repaint();
}

void MenuStyle::Attach(QMenu* menu)
{
    if (!menu)
        return;
    // Attaching a menu again adds no second entry, but still sets the style and walks the
    // sub-menus, so it picks up those added since.
    if (!menus_.contains(QPointer<QMenu>(menu)))
        menus_.append(menu);
    menu->setStyle(style_);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            Attach(sub);
}

void MenuStyle::Repaint()
{
    for (const QPointer<QMenu>& menu : menus_)
        if (menu)
            menu->update();
}

} // namespace tk
