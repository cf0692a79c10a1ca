#pragma once

// The question window with answers of its own: PendingText above two or three buttons named
// by PendingChoices, caption PendingTitle. Loaded modal by AskChoice. The keyboard starts on
// PendingPreferred, framed so the user sees which answer Enter gives; the arrow keys move it.
// Only a button (or Enter) sets ChoiceAnswer; the close button and Escape leave -1.

#include <memory>

#include "toolkit/Window.h"

namespace Ui {
class ChoiceWindow;
}

namespace tk {
class PictureButton;
}

namespace skin {

class SkinPainter;

class ChoiceWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit ChoiceWindow(QWidget* parent = nullptr);
    ~ChoiceWindow() override;

    void Paint();
    void RepaintSkin() override { Paint(); }
    static SkinPainter& Painter();

protected:
    void OnCreated() override;

private:
    QList<tk::PictureButton*> Buttons() const;
    void Answer(int answer);
    void Key(int code);
    void MoveFocusFrame();

    std::unique_ptr<Ui::ChoiceWindow> ui_;
    int count_ = 0;
    int current_ = 0;
    bool answered_ = false;
};

} // namespace skin
