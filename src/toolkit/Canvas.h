#pragma once

// A drawing surface that keeps its pixels in an image (the image persists: what is drawn
// stays until drawn over). Works the same while hidden, so hidden canvases serve as
// scratch space for composing pictures. The image follows the control's size: growing
// keeps the pixels at the top-left and fills the new area with the background colour.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

#include "toolkit/Control.h"

namespace tk {

class Canvas final : public QWidget, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // The picture replaces the whole image, whatever its size; the control keeps its size
    // until it is resized (then the image is cut or extended at the right and bottom).
    void SetPicture(const QImage& picture);
    void SetPicture(const QPixmap& picture) { SetPicture(picture.toImage()); }

    // The current pixels.
    QImage Image() const;
    QPixmap Pixmap() const { return QPixmap::fromImage(Image()); }

    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color) { background_ = color; }
    // Fills the whole image with the background colour.
    void Clear();

    void FillRect(const QRect& rect, const QColor& color);
    // Copies a rectangle of the source to a point of this canvas; parts that fall outside
    // either image are clipped.
    void CopyFrom(const Canvas& source, const QRect& sourceRect, const QPoint& to);
    void CopyFrom(const QImage& source, const QRect& sourceRect, const QPoint& to);
    // Draws a whole picture at a point; pixels of the transparent colour are skipped.
    void DrawImage(const QPoint& to, const QImage& picture,
                   std::optional<QColor> transparent = std::nullopt);

    // Text in the control's font.
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& color) { textColor_ = color; }
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // The text's top-left corner goes to the point.
    void WriteText(const QPoint& at, const QString& text);

Q_SIGNALS:
    void leftButtonPressed(QPoint pos);
    void leftButtonReleased(QPoint pos);

protected:
    void SizeChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Brings the image to the control's size. A layout sizes hidden controls without resize
    // events, so every use of the image checks the size first.
    void FitImageToSize() const;
    void FollowSize() const;

    // The size the image last followed; a picture of another size stays as it is until the
    // control's size changes.
    mutable QSize fittedSize_;
    mutable QImage image_;
    QColor background_{Qt::white};
    QColor textColor_{Qt::black};
};

} // namespace tk
