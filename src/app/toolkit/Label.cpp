/*
 * Extends QLabel with a background colour, a picture, a three-ring border and mouse signals. The
 * setters store their value and request a repaint; paintEvent then layers colour, picture,
 * QLabel's own content and border, in that order.
 */
#include "app/toolkit/Label.h"

#include <QMouseEvent>
#include <QPainter>

namespace tk {

Label::Label(QWidget* parent) : QLabel(parent), Control(this) {}

Label::~Label() = default;

QColor Label::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::SetTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::SetBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void Label::SetBackgroundPicture(const QPixmap& picture, PictureMode mode)
{
    picture_ = picture;
    pictureMode_ = mode;
    update();
}

void Label::SetGradientBorder(const QColor& outer, const QColor& middle, const QColor& inner)
{
    border_[0] = outer;
    border_[1] = middle;
    border_[2] = inner;
    update();
}

void Label::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel::paintEvent paints the same widget, as
        // two painters may not be active on it at once.
        QPainter p(this);
        if (background_.isValid())
            p.fillRect(rect(), background_);
        if (!picture_.isNull()) {
            if (pictureMode_ == PictureMode::Stretch)
                p.drawPixmap(rect(), picture_);
            else
                p.drawTiledPixmap(rect(), picture_);
        }
    }
    QLabel::paintEvent(event);
    if (HasGradientBorder()) {
        QPainter p(this);
        for (int ring = 0; ring < 3; ++ring) {
            // A ring without a valid colour takes the outer one.
            const QColor c = border_[ring].isValid() ? border_[ring] : border_[0];
            p.setPen(c);
            p.setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen covers one pixel more than the width, hence the extra
            // -1: in a label 100 wide, ring 0 spans columns 0 to 99 and ring 2 spans 2 to 97.
            p.drawRect(rect().adjusted(ring, ring, -ring - 1, -ring - 1));
        }
    }
}

void Label::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonPressed(pos);
    // Accepted for other buttons too, so a press does not travel on to the parent widget.
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased(pos);
    event->accept();
}

} // namespace tk
