#pragma once

// The floating quick-query window. Collapsed it is a 326 × 32 strip (menu button, type
// caption, search box, one button) that stays where the user left it; a search grows it
// upward to 400 pixels, showing the one contact found or a short list of those found above
// the strip. While logged out its search box is the password box of the login. At most
// one exists.

#include <memory>

#include <QString>
#include <QTimer>

#include "access/QueryLoginView.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/Timer.h"
#include "toolkit/Window.h"

namespace Ui {
class QueryWindow;
}

namespace skin {
class SkinPainter;
}

class QueryWindow final : public tk::Window, public QueryLoginView {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 326;
    static constexpr int StripHeight = 32;
    static constexpr int ExpandedHeight = 400;
    // From this height on the window counts as expanded.
    static constexpr int ExpandedFrom = 50;

    // Builds the controls; the created event (LoadModeless) places, paints and dresses them.
    explicit QueryWindow(QWidget* parent = nullptr);
    ~QueryWindow() override;

    // The live window, or nullptr.
    static QueryWindow* Instance();
    // Loads the window, or brings the open one to the front.
    static QueryWindow* Open();

    bool IsExpanded() const { return Height() >= ExpandedFrom; }
    // The user has typed into the search box, or it holds the keyboard focus.
    bool TypingInto() const;
    // Grow upward to 400 / shrink back to the strip; the strip stays put on the screen.
    void ExpandFromStrip();
    void CollapseToStrip();

    // Enter in 查询框 or 查询按钮: the typed text searched under the caption and the mode.
    void Search();
    // As the user types (fuzzy mode, logged in), once typing pauses for SearchTypingPauseMs:
    // one contact found shows its details, several the list, none leaves the window as it
    // was, no message; an emptied box collapses the window.
    void SearchAsTyped();
    // Enter in 查询框 while logged out, or 登录按钮: the typed text tried as the password.
    void Login();
    // A row of 联系人列表框 activated: that contact read again by its 编号 and shown.
    void ShowPickedContact();
    // 选项标签: company fields over the lower personal ones, and back.
    void ToggleCompanyFields();
    // 列表标签: the list of the last search again.
    void BackToList();

    // 菜单: "10" … "100" (opacity), "显示数字时钟", "总在最前", "退出登录", "关闭".
    void RunMenuItem(const QString& name);
    // 菜单1: exact (精确查询) or fuzzy (模糊查询) matching, remembered in cxfs.
    void SetExactSearch(bool exact);
    // An item of the hidden type combo: caption and cxlx follow, the box is emptied.
    void ChooseSearchType(int index);

    // The digit clock over the box: shown with the time at once and every second after;
    // hidden by a click on it.
    void ShowClock();
    void HideClock();
    bool ClockShown() const;
    // The clock's one-second timer 时钟1.
    const tk::Timer& 时钟1() const { return clock_; }
    // A click on the password hint: hidden for good (tip/cx2), the box gets the focus.
    void DismissPasswordHint();

    // Pictures and colours from the loaded skin and the skin's name (at creation and after
    // every skin change).
    void RepaintSkin() override;
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static skin::SkinPainter& Painter();

    void ShowLoggedInLook() override;
    void ShowLoggedOutLook() override;

    // The window menu (图形按钮2) and the match-mode menu (the caption's right button).
    tk::PopupMenu& 菜单() const { return *menu_; }
    tk::PopupMenu& 菜单1() const { return *menu1_; }

protected:
    void OnCreated() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void ConnectControls();
    void RestorePosition();
    void SavePosition();
    void ApplyOpacity(int alpha);
    void ToggleAlwaysOnTop();
    void ApplySearchMode();
    // The details panel in place of the list, its boxes filled from MainRecordset's row.
    void ShowContactDetails();
    void FitNoteScrollBar();
    void OnBoxKey(int code);
    // Esc: the box emptied, the window collapsed, the typing back in the box.
    void EscapeToStrip();
    // The search itself; `typed` while typing (see SearchAsTyped).
    void ShowFound(bool typed);
    // The logged-in look of the controls alone, as creation gives it.
    void ApplyLoggedInLook();

    // Left edge and strip top: the place creation gave the strip, then the last one saved.
    QPoint StripPlace() const;
    QPoint stripPlace_;

    std::unique_ptr<Ui::QueryWindow> ui_;
    tk::PopupMenu* menu_ = nullptr;
    tk::PopupMenu* menu1_ = nullptr;
    tk::Timer clock_;
    QTimer typingPause_;
};

// The opacity a transparency item of 菜单 gives: "10" 25 … "90" 225, "100" 255; 0 for any
// other text.
int OpacityOfItem(const QString& item);
