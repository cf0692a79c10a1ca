/*
 * Builds menus whose items are found by name, and reports a choice by that name. The name is kept
 * as the action's object name, with the text as fallback, and lookups, check marks and results all
 * go through it. Nested menus are of the same class, so searches recurse into them, and a style
 * set on a menu is handed to sub-menus added afterwards.
 */
#include "toolkit/PopupMenu.h"

#include <QCursor>

#include "toolkit/MenuStyle.h"

namespace tk {

namespace {

QString NameOf(const QAction* action)
{
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent)
{
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        // Sub-menus report through their own signal as well; only the top menu re-emits.
        if (action && !action->isSeparator())
            Q_EMIT itemSelected(NameOf(action));
    });
}

PopupMenu::~PopupMenu() = default;

QAction* PopupMenu::AddItem(const QString& text, const QString& name)
{
    if (text == u"-") {
        QAction* separator = addSeparator();
        // A separator's name is stored as given, but Item skips separators and ItemNames lists
        // them as "-".
        separator->setObjectName(name);
        return separator;
    }
    QAction* action = addAction(text);
    action->setObjectName(name.isEmpty() ? text : name);
    return action;
}

PopupMenu* PopupMenu::AddSubMenu(const QString& text, const QString& name)
{
    auto* sub = new PopupMenu(this);
    sub->setTitle(text);
    sub->setObjectName(name.isEmpty() ? text : name);
    // The entry in the parent menu gets the same name as the sub-menu, so Item finds the entry and
    // SubMenu the menu under one name.
    sub->menuAction()->setObjectName(sub->objectName());
    addMenu(sub);
    if (style_)
        sub->SetMenuStyle(style_);
    return sub;
}

// Depth first in menu order, so with duplicate names the first match wins. A sub-menu's own entry
// is tested before its contents.
QAction* PopupMenu::Item(const QString& name) const
{
    for (QAction* action : actions()) {
        if (!action->isSeparator() && NameOf(action) == name)
            return action;
        if (auto* sub = qobject_cast<PopupMenu*>(action->menu()))
            if (QAction* found = sub->Item(name))
                return found;
    }
    return nullptr;
}

PopupMenu* PopupMenu::SubMenu(const QString& name) const
{
    for (QAction* action : actions())
        if (auto* sub = qobject_cast<PopupMenu*>(action->menu())) {
            if (sub->objectName() == name)
                return sub;
            if (PopupMenu* found = sub->SubMenu(name))
                return found;
        }
    return nullptr;
}

void PopupMenu::SetChecked(const QString& name, bool checked)
{
    if (QAction* action = Item(name)) {
        // Made checkable even when the mark is being cleared, since MenuStyle draws a tick only on
        // checkable items. An unknown name changes nothing.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

bool PopupMenu::IsChecked(const QString& name) const
{
    const QAction* action = Item(name);
    return action && action->isChecked();
}

// Lists this level only; a sub-menu appears as its own name, without its items.
QStringList PopupMenu::ItemNames() const
{
    QStringList names;
    for (QAction* action : actions())
        names << (action->isSeparator() ? QStringLiteral("-") : NameOf(action));
    return names;
}

QString PopupMenu::PopupAtMouse()
{
    return PopupAt(QCursor::pos());
}

QString PopupMenu::PopupAt(const QPoint& globalPos)
{
    // exec runs its own event loop until the menu closes, so other events are handled before this
    // returns. It gives null when nothing was chosen.
    QAction* chosen = exec(globalPos);
    return chosen ? NameOf(chosen) : QString();
}

void PopupMenu::SetMenuStyle(MenuStyle* style)
{
    style_ = style;
    if (style)
        style->Attach(this);
}

} // namespace tk
