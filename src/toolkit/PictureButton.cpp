/*
 * Draws a button from one picture per state. Enter and leave events keep the hot flag,
 * CurrentState() combines it with the enabled and down flags of QAbstractButton, and paintEvent
 * draws the picture chosen for that state, or a plain captioned face if there is none.
 */
#include "toolkit/PictureButton.h"

#include <QPainter>

namespace tk {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent), Control(this)
{
    // Picture buttons never take the keyboard focus; windows keep a push button for that.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

PictureButton::~PictureButton() = default;

void PictureButton::SetPicture(ButtonState state, const QPixmap& picture)
{
    pictures_[int(state)] = picture;
    update();
}

void PictureButton::SetPictures(const QPixmap& normal, const QPixmap& hot, const QPixmap& pressed,
                                const QPixmap& disabled)
{
    pictures_[0] = normal;
    pictures_[1] = hot;
    pictures_[2] = pressed;
    pictures_[3] = disabled;
    update();
}

// The order of the tests is the priority: a disabled button stays Disabled under the pointer, and
// a held one shows Pressed although it is also hot.
ButtonState PictureButton::CurrentState() const
{
    if (!isEnabled())
        return ButtonState::Disabled;
    if (isDown())
        return ButtonState::Pressed;
    if (hot_)
        return ButtonState::Hot;
    return ButtonState::Normal;
}

QPixmap PictureButton::CurrentPicture() const
{
    // A state without a picture of its own borrows the normal one, so setting that one alone is
    // enough.
    const QPixmap& p = pictures_[int(CurrentState())];
    return p.isNull() ? pictures_[0] : p;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap picture = CurrentPicture();
    if (!picture.isNull()) {
        p.drawPixmap(0, 0, picture);
        return;
    }
    // No skin yet: a plain face with the caption.
    const ButtonState state = CurrentState();
    p.fillRect(rect(), state == ButtonState::Pressed ? palette().mid()
                       : state == ButtonState::Hot   ? palette().light()
                                                     : palette().button());
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// The normal picture sets the size, as pictures are drawn unscaled; 55 by 22 serves the plain
// face.
QSize PictureButton::sizeHint() const
{
    return pictures_[0].isNull() ? QSize(55, 22) : pictures_[0].size();
}

} // namespace tk
