#pragma once

// A standard push button. Also serves as an invisible focus holder: SetVisible(false)
// conceals the button instead of hiding it — it stops drawing and lets mouse clicks through,
// but keeps its place in the window so it can still hold the keyboard focus and receive
// Enter (a hidden Qt widget cannot have the focus). Visible() reports false meanwhile.

#include <QPushButton>

#include "toolkit/Control.h"

namespace tk {

class PushButton final : public QPushButton, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit PushButton(QWidget* parent = nullptr);
    ~PushButton() override;

    bool Visible() const override { return !concealed_ && !isHidden(); }
    void SetVisible(bool visible) override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    // clicked() comes from QAbstractButton. Arrow keys are reported through keyPressed and
    // do not move the focus: the window decides where it goes.

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void keyPressed(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool concealed_ = false;
};

} // namespace tk
