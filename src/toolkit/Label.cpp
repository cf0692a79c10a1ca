/*
 * Paints a label in layers: background colour, picture, QLabel's own text, then the border on top.
 * The setters only store values and request a repaint.
 */
#include "toolkit/Label.h"

#include <QPainter>

namespace tk {

Label::Label(QWidget* parent) : LabelBase(parent) {}

Label::~Label() = default;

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
        // This painter's scope ends before QLabel::paintEvent, because a widget can have only one
        // active painter.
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
            const QColor c = border_[ring].isValid() ? border_[ring] : border_[0];
            p.setPen(c);
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the rectangle's size, hence the extra -1;
            // each ring lies one pixel further in.
            p.drawRect(rect().adjusted(ring, ring, -ring - 1, -ring - 1));
        }
    }
}

} // namespace tk
