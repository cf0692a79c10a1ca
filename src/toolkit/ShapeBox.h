#pragma once

// A rectangle with an outline and a fill colour; also the container that panels are made
// of (controls placed inside it move and hide with it).

#include <QColor>
#include <QWidget>

#include "toolkit/Control.h"

namespace tk {

// Not final: the panels of a window are shape boxes with a class and a layout of their own.
class ShapeBox : public QWidget, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES
    Q_PROPERTY(int cornerRadius READ CornerRadius WRITE SetCornerRadius)
    Q_PROPERTY(QColor outlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(QColor fillColor READ FillColor WRITE SetFillColor)

public:
    explicit ShapeBox(QWidget* parent = nullptr);
    ~ShapeBox() override;

    // An invalid colour draws no outline / no fill.
    QColor OutlineColor() const { return outline_; }
    void SetOutlineColor(const QColor& color);
    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& color);
    // 0 for square corners.
    int CornerRadius() const { return radius_; }
    void SetCornerRadius(int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor outline_{Qt::gray};
    QColor fill_;
    int radius_ = 0;
};

} // namespace tk
