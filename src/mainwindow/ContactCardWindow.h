#pragma once

// The contact card: every field of one contact in a window of its own, beside the main
// window. One card at a time; activating another row of the list shows that contact in the
// same window, where it stands. What is typed into the boxes is never saved.

#include <memory>

#include "toolkit/Window.h"

namespace Ui {
class ContactCardWindow;
}

namespace tk {
class ListView;
} // namespace tk

namespace skin {
class SkinPainter;
}

class ContactCardWindow final : public tk::Window {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 530;
    static constexpr int DesignHeight = 592;

    explicit ContactCardWindow(QWidget* parent = nullptr);
    ~ContactCardWindow() override;

    // The open card, or nullptr.
    static ContactCardWindow* Instance();

    // Fills the boxes from the contact Program().CurrentContactId. A contact that is gone
    // shows "没有找到该记录!" and leaves the boxes as they were.
    void LoadCard();
    // The 编号 of the contact the boxes show, 0 before one was loaded. CurrentContactId
    // moves on with the editor, so this is what a deletion compares with.
    int ShownContactId() const { return shownId_; }

    // Gradient background, boxes, lines and close button from the loaded skin.
    void Paint();
    void RepaintSkin() override { Paint(); }
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static skin::SkinPainter& Painter();

protected:
    void OnCreated() override;

private:
    void PlaceBesideMainWindow();

    std::unique_ptr<Ui::ContactCardWindow> ui_;
    int shownId_ = 0;
};

// The list's item-activated event: the current row becomes CurrentRow and its value
// CurrentContactId, then the open card shows that contact, or a card is loaded for it.
// Nothing when the list has no current row.
void ShowCard(tk::ListView& list);
