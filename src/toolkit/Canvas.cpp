/*
 * Draws into a premultiplied ARGB image that paintEvent merely copies to the screen. Drawing
 * methods first bring the image to the widget's size, then paint into it and request a repaint.
 * The size last followed is remembered apart from the image's own, so a picture of another size
 * stays whole until the widget is resized.
 */
#include "toolkit/Canvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace tk {

Canvas::Canvas(QWidget* parent) : QWidget(parent), Control(this)
{
    FitImageToSize();
}

Canvas::~Canvas() = default;

// Growing a 100x50 image to 120x40 keeps the first 100 columns, fills 20 at the right with the
// background and drops the bottom 10 rows.
void Canvas::FitImageToSize() const
{
    const QSize size(std::max(0, width()), std::max(0, height()));
    fittedSize_ = size;
    if (image_.size() == size && image_.format() == QImage::Format_ARGB32_Premultiplied)
        return;
    QImage next(size, QImage::Format_ARGB32_Premultiplied);
    next.fill(background_);
    if (!image_.isNull()) {
        QPainter p(&next);
        // Replaces instead of blending, so transparent pixels stay transparent and do not take on
        // the background.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

void Canvas::FollowSize() const
{
    if (size() != fittedSize_)
        FitImageToSize();
}

QImage Canvas::Image() const
{
    FollowSize();
    return image_;
}

// Needed besides resizeEvent because Qt holds that event back while a widget is hidden.
void Canvas::SizeChanged()
{
    FitImageToSize();
    update();
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitImageToSize();
}

void Canvas::SetPicture(const QImage& picture)
{
    image_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Marks the current size as followed; otherwise the next use would cut or extend the new
    // picture.
    fittedSize_ = size();
    update();
}

void Canvas::Clear()
{
    FitImageToSize();
    image_.fill(background_);
    update();
}

void Canvas::FillRect(const QRect& rect, const QColor& color)
{
    FollowSize();
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, color);
    update();
}

void Canvas::CopyFrom(const Canvas& source, const QRect& sourceRect, const QPoint& to)
{
    // Copying within one canvas reads a snapshot, so overlapping areas come out right.
    const QImage pixels = source.Image();
    CopyFrom(&source == this ? pixels.copy() : pixels, sourceRect, to);
}

void Canvas::CopyFrom(const QImage& source, const QRect& sourceRect, const QPoint& to)
{
    const QRect clipped = sourceRect.intersected(source.rect());
    if (clipped.isEmpty())
        return;
    FollowSize();
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Shifts the target by what was clipped: a source starting at x = -5 copied to x = 10 lands at
    // 15.
    p.drawImage(to + (clipped.topLeft() - sourceRect.topLeft()), source, clipped);
    update();
}

void Canvas::DrawImage(const QPoint& to, const QImage& picture, std::optional<QColor> transparent)
{
    FollowSize();
    // Unpremultiplied, so colours are compared as they are and not scaled by their alpha.
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        // Alpha is masked off on both sides; only red, green and blue must match.
        const QRgb key = transparent->rgb() & 0xFFFFFF;
        for (int y = 0; y < drawn.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
            for (int x = 0; x < drawn.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    QPainter p(&image_);
    p.drawImage(to, drawn);
    update();
}

int Canvas::TextWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& text) const
{
    Q_UNUSED(text);
    return QFontMetrics(font()).height();
}

void Canvas::WriteText(const QPoint& at, const QString& text)
{
    FollowSize();
    QPainter p(&image_);
    p.setFont(font());
    p.setPen(textColor_);
    const QFontMetrics fm(font());
    // Qt places text by its baseline, so the ascent is added: y 10 with ascent 12 draws at 22.
    p.drawText(at.x(), at.y() + fm.ascent(), text);
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    FollowSize();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(event->position().toPoint());
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased(event->position().toPoint());
    event->accept();
}

} // namespace tk
