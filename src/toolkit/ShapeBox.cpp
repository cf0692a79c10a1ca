/*
 * A plain widget that paints one rectangle from its outline, fill and radius; each setter
 * schedules a repaint.
 */
#include "toolkit/ShapeBox.h"

#include <QPainter>

namespace tk {

ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent), Control(this) {}

ShapeBox::~ShapeBox() = default;

void ShapeBox::SetOutlineColor(const QColor& color)
{
    outline_ = color;
    update();
}

void ShapeBox::SetFillColor(const QColor& color)
{
    fill_ = color;
    update();
}

void ShapeBox::SetCornerRadius(int radius)
{
    radius_ = std::max(0, radius);
    update();
}

void ShapeBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, radius_ > 0);
    p.setPen(outline_.isValid() ? QPen(outline_, 1) : QPen(Qt::NoPen));
    p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    // The 1-pixel pen is centred on the path, so half a pixel of inset keeps it inside: at width
    // 10 the path runs from 0.5 to 9.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius_ > 0)
        p.drawRoundedRect(r, radius_, radius_);
    else
        p.drawRect(r);
}

} // namespace tk
