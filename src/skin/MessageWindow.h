#pragma once

// The notice window: PendingText with one OK button, caption PendingTitle. Loaded modal by
// ShowMessage; the label and the window widen with the text (6 pixels per GBK byte).

#include <memory>

#include "toolkit/Window.h"

namespace Ui {
class MessageWindow;
}

namespace skin {

class SkinPainter;

class MessageWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit MessageWindow(QWidget* parent = nullptr);
    ~MessageWindow() override;

    // MessagePainter paints the frame and the buttons for the present width.
    void Paint();
    void RepaintSkin() override { Paint(); }
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static SkinPainter& Painter();

protected:
    void OnCreated() override;

private:
    void Close();

    std::unique_ptr<Ui::MessageWindow> ui_;
};

} // namespace skin
