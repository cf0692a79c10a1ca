/*
 * Builds a text label that fills no background, keeps its text colour in the widget palette, and
 * turns left and right button events into signals that carry the position.
 */
#include "app/toolkit/TransparentLabel.h"

#include <QMouseEvent>

namespace tk {

TransparentLabel::TransparentLabel(QWidget* parent) : QLabel(parent), Control(this)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

TransparentLabel::~TransparentLabel() = default;

QColor TransparentLabel::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void TransparentLabel::SetTextColor(const QColor& color)
{
    // Works on a copy of the current palette, so every other colour role keeps its value.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TransparentLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonPressed(pos);
    // Accepted for every button, even one that emits nothing, so the event does not travel on to
    // the parent widget.
    event->accept();
}

void TransparentLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased(pos);
    event->accept();
}

} // namespace tk
