#include "toolkit/LabelBase.h"

#include <QMouseEvent>

namespace tk {

LabelBase::LabelBase(QWidget* parent) : QLabel(parent), Control(this)
{
    // Captions show their text as it stands; a name or message that happens to start with a
    // tag must not turn into markup.
    setTextFormat(Qt::PlainText);
}

LabelBase::~LabelBase() = default;

QColor LabelBase::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void LabelBase::SetTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void LabelBase::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonPressed(pos);
    event->accept();
}

void LabelBase::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased(pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased(pos);
    event->accept();
}

} // namespace tk
