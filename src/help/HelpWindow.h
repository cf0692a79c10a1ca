#pragma once

// The help: three full-window pages of 800 × 600, switched by the page numbers in the
// corner. One help window at a time.

#include <memory>

#include "toolkit/Window.h"

namespace Ui {
class HelpWindow;
}

namespace tk {
class TransparentLabel;
} // namespace tk

namespace skin {
class SkinPainter;
}

class HelpWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Loads the help window, or brings the open one to the front.
    static HelpWindow* Open();

    // Page 1 to 4; its number turns red, the others violet.
    void ShowHelpPage(int page);
    int CurrentPage() const { return page_; }

    // Frame, title strip, close button and picture background from the loaded skin.
    void Paint();
    void RepaintSkin() override { Paint(); }
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static skin::SkinPainter& Painter();

    static QColor CurrentPageColour() { return QColor(255, 0, 0); }
    static QColor OtherPageColour() { return QColor(144, 0, 255); }

protected:
    void OnCreated() override;

private:
    tk::TransparentLabel* PageLabel(int page) const;

    std::unique_ptr<Ui::HelpWindow> ui_;
    int page_ = 0;
};
