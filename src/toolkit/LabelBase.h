#pragma once

// What the two label kinds share: the caption, the text colour and the mouse-button
// signals. Label adds a background and a border; TransparentLabel draws only its text.

#include <QColor>
#include <QLabel>

#include "toolkit/Control.h"

namespace tk {

class LabelBase : public QLabel, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    ~LabelBase() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    QColor TextColor() const;
    void SetTextColor(const QColor& color);

Q_SIGNALS:
    void leftButtonPressed(QPoint pos);
    void leftButtonReleased(QPoint pos);
    void rightButtonPressed(QPoint pos);
    void rightButtonReleased(QPoint pos);

protected:
    explicit LabelBase(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tk
