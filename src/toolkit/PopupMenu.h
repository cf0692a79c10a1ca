#pragma once

// A pop-up menu. Items have a name (by default their text) by which the window logic finds,
// checks and recognises them; the text "-" makes a separator.

#include <QMenu>
#include <QPointer>

#include "toolkit/MenuStyle.h"

namespace tk {

class PopupMenu final : public QMenu {
    Q_OBJECT

public:
    explicit PopupMenu(QWidget* parent = nullptr);
    ~PopupMenu() override;

    // Adds an item (or a separator for "-") and gives its action.
    QAction* AddItem(const QString& text, const QString& name = QString());
    PopupMenu* AddSubMenu(const QString& text, const QString& name = QString());
    // Searches sub-menus too; nullptr when there is no such item.
    QAction* Item(const QString& name) const;
    PopupMenu* SubMenu(const QString& name) const;
    void SetChecked(const QString& name, bool checked);
    bool IsChecked(const QString& name) const;
    QStringList ItemNames() const;

    // Shows the menu and waits for a choice; returns the chosen item's name (empty when
    // the menu was dismissed). itemSelected fires as well.
    QString PopupAtMouse();
    QString PopupAt(const QPoint& globalPos);

    // The style control whose colours this menu (and its sub-menus) are drawn in.
    void SetMenuStyle(MenuStyle* style);
    MenuStyle* Style() const { return style_; }

Q_SIGNALS:
    void itemSelected(const QString& name);

private:
    QPointer<MenuStyle> style_;
};

} // namespace tk
