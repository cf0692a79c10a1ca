#pragma once

// A label: caption, text colour, an opaque background colour or picture, and an optional
// three-colour gradient border. Reports left and right button presses and releases.

#include <QColor>
#include <QPixmap>

#include "toolkit/LabelBase.h"

namespace tk {

enum class PictureMode { Stretch, Tile };

class Label final : public LabelBase {
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    // An invalid colour means no background: the parent shows through.
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color);
    // A picture drawn over the background colour; a null pixmap removes it.
    QPixmap BackgroundPicture() const { return picture_; }
    void SetBackgroundPicture(const QPixmap& picture, PictureMode mode = PictureMode::Stretch);

    // A 3-pixel border, outer ring first; invalid colours remove it.
    void SetGradientBorder(const QColor& outer, const QColor& middle, const QColor& inner);
    bool HasGradientBorder() const { return border_[0].isValid(); }
    QColor GradientBorderColor(int ring) const { return border_[ring]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QPixmap picture_;
    PictureMode pictureMode_ = PictureMode::Stretch;
    QColor border_[3];
};

} // namespace tk
