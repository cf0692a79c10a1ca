#include "toolkit/PushButton.h"

#include <QKeyEvent>

#include "toolkit/KeyCodes.h"

namespace tk {

PushButton::PushButton(QWidget* parent) : QPushButton(parent), Control(this)
{
    setAutoDefault(false);
}

PushButton::~PushButton() = default;

void PushButton::SetVisible(bool visible)
{
    // Hiding conceals: the button must keep taking the focus and keys (see the header).
    concealed_ = !visible;
    setAttribute(Qt::WA_TransparentForMouseEvents, concealed_);
    if (isHidden())
        show();
    update();
}

void PushButton::paintEvent(QPaintEvent* event)
{
    if (!concealed_)
        QPushButton::paintEvent(event);
}

void PushButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    Q_EMIT gotFocus();
}

void PushButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    Q_EMIT lostFocus();
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const int code = WindowsKeyCode(*event);
    if (code != 0)
        Q_EMIT keyPressed(code);
    // QPushButton would move the focus to a neighbouring button on an arrow key by itself;
    // where the focus goes is the window's decision, made on keyPressed.
    if (code == key::Left || code == key::Up || code == key::Right || code == key::Down) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace tk
