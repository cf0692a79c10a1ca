#pragma once

// The question window: PendingText with OK and cancel, caption PendingTitle. Loaded modal by
// AskConfirm. Only the OK controls set ConfirmAnswer to 1; every other close leaves 0.
// The keyboard focus starts on the hidden OK holder, so Enter answers OK; the arrow keys
// move it between the two holders.

#include <memory>

#include "toolkit/Window.h"

namespace Ui {
class ConfirmWindow;
}

namespace skin {

class SkinPainter;

class ConfirmWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit ConfirmWindow(QWidget* parent = nullptr);
    ~ConfirmWindow() override;

    // ConfirmPainter paints the frame and the buttons for the present width.
    void Paint();
    void RepaintSkin() override { Paint(); }
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static SkinPainter& Painter();

protected:
    void OnCreated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(int answer);
    void OkHolderKey(int code);
    void CancelHolderKey(int code);
    void HideFocusFrames();

    std::unique_ptr<Ui::ConfirmWindow> ui_;
};

} // namespace skin
