/*
 * Paints a background colour and a picture and turns left-button events into signals. The setters
 * store a value and ask for a repaint, and paintEvent works from those stored values alone.
 */
#include "toolkit/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace tk {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), Control(this) {}

PictureBox::~PictureBox() = default;

void PictureBox::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void PictureBox::SetBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (background_.isValid())
        p.fillRect(rect(), background_);
    if (picture_.isNull())
        return;
    if (stretch_)
        p.drawPixmap(rect(), picture_);
    else
        p.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(event->position().toPoint());
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the box gives no click, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    event->accept();
}

} // namespace tk
