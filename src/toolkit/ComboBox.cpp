#include "toolkit/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include "toolkit/KeyCodes.h"

namespace tk {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), Control(this)
{
    connect(this, &QComboBox::activated, this, &ComboBox::itemChosen);
}

ComboBox::~ComboBox() = default;

void ComboBox::SetText(const QString& text)
{
    if (isEditable()) {
        const int index = FindItem(text);
        if (index >= 0)
            setCurrentIndex(index);
        setEditText(text);
        return;
    }
    setCurrentIndex(FindItem(text));
}

QColor ComboBox::TextColor() const
{
    return palette().color(QPalette::Text);
}

void ComboBox::SetTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

QColor ComboBox::BackgroundColor() const
{
    return palette().color(QPalette::Base);
}

void ComboBox::SetBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    setPalette(p);
}

void ComboBox::ShowDropDown()
{
    // The list drops below the box, so the release of the press that opened it lands
    // outside the list, which would take it for a click away and close at once.
    swallowRelease_ = QApplication::mouseButtons() != Qt::NoButton;
    showPopup();
    if (!swallowRelease_)
        return;
    for (QObject* target :
         {static_cast<QObject*>(view()->window()), static_cast<QObject*>(view()->viewport())}) {
        if (!watchedForRelease_.contains(target)) {
            target->installEventFilter(this);
            watchedForRelease_.append(target);
        }
    }
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (swallowRelease_ && watchedForRelease_.contains(watched)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            swallowRelease_ = false;
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide)
            swallowRelease_ = false;
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    // An editable box's line edit passes on the keys it does not use (Enter, Up, Down...).
    const int code = WindowsKeyCode(*event);
    if (code != 0)
        Q_EMIT keyPressed(code);
    QComboBox::keyPressEvent(event);
}

} // namespace tk
