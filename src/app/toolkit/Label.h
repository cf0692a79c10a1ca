#pragma once

// A label: caption, text colour, an opaque background colour or picture, and an optional
// three-colour gradient border. Reports left and right button presses and releases.

#include <QColor>
#include <QLabel>
#include <QPixmap>

#include "app/toolkit/Control.h"

namespace tk {

enum class PictureMode { Stretch, Tile };

class Label final : public QLabel, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    QColor TextColor() const;
    void SetTextColor(const QColor& color);
    // An invalid colour means no background: the parent shows through.
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color);
    // A picture drawn over the background colour; a null pixmap removes it.
    QPixmap BackgroundPicture() const { return picture_; }
    void SetBackgroundPicture(const QPixmap& picture, PictureMode mode = PictureMode::Stretch);
    PictureMode BackgroundPictureMode() const { return pictureMode_; }

    // A 3-pixel border, outer ring first; invalid colours remove it.
    void SetGradientBorder(const QColor& outer, const QColor& middle, const QColor& inner);
    void ClearGradientBorder() { SetGradientBorder({}, {}, {}); }
    bool HasGradientBorder() const { return border_[0].isValid(); }
    QColor GradientBorderColor(int ring) const { return border_[ring]; }

Q_SIGNALS:
    void leftButtonPressed(QPoint pos);
    void leftButtonReleased(QPoint pos);
    void rightButtonPressed(QPoint pos);
    void rightButtonReleased(QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor background_;
    QPixmap picture_;
    PictureMode pictureMode_ = PictureMode::Stretch;
    QColor border_[3];
};

} // namespace tk
