/*
 * Declares a widget whose picture and stretch flag are also Qt properties, so they can be set by
 * name. The mouse is reported in two steps: leftButtonPressed carries the position at the press,
 * clicked follows at a release inside.
 */
#pragma once

// Shows a picture at its top-left corner (or stretched) over a background colour.

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "toolkit/Control.h"

namespace tk {

class PictureBox final : public QWidget, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES
    Q_PROPERTY(QPixmap picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool stretch READ Stretch WRITE SetStretch)

public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    // Invalid: no background.
    QColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(const QColor& color);

Q_SIGNALS:
    void clicked();
    void leftButtonPressed(QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    // Starts invalid, so a new box paints no background until a colour is set.
    QColor background_;
    bool stretch_ = false;
};

} // namespace tk
