/*
 * Pairs a QLabel's text with a palette colour and four mouse signals, which the overridden event
 * handlers emit; the class declares no fields of its own.
 */
#pragma once

// A label that draws only its text: whatever lies below shows through.

#include <QColor>
#include <QLabel>

#include "app/toolkit/Control.h"

namespace tk {

class TransparentLabel final : public QLabel, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit TransparentLabel(QWidget* parent = nullptr);
    ~TransparentLabel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    QColor TextColor() const;
    void SetTextColor(const QColor& color);

Q_SIGNALS:
    // In all four signals the position is relative to the label's own top-left corner, in whole
    // pixels.
    void leftButtonPressed(QPoint pos);
    void leftButtonReleased(QPoint pos);
    void rightButtonPressed(QPoint pos);
    void rightButtonReleased(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tk
