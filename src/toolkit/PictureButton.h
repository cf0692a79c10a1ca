#pragma once

// A button drawn entirely from four pictures: normal, hot (under the mouse), pressed and
// disabled. A check button is a picture button whose tag and pictures say it is ticked.
// Without pictures it draws its text in a plain frame, so an unskinned window stays usable.

#include <QAbstractButton>
#include <QPixmap>

#include "toolkit/Control.h"

namespace tk {

enum class ButtonState { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };

class PictureButton final : public QAbstractButton, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit PictureButton(QWidget* parent = nullptr);
    ~PictureButton() override;

    QPixmap Picture(ButtonState state) const { return pictures_[int(state)]; }
    void SetPicture(ButtonState state, const QPixmap& picture);
    void SetPictures(const QPixmap& normal, const QPixmap& hot, const QPixmap& pressed,
                     const QPixmap& disabled);
    // The state the button is drawn in now.
    ButtonState CurrentState() const;
    // The picture drawn for the current state (normal when that state has none).
    QPixmap CurrentPicture() const;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    // clicked() comes from QAbstractButton.

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QSize sizeHint() const override;

private:
    QPixmap pictures_[4];
    bool hot_ = false;
};

} // namespace tk
