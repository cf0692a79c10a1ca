#pragma once

// The working window: side buttons on the left, small buttons in the title strip and one
// large area on the right in which exactly one panel is visible at a time. The panels are
// changed only through SwitchPanel. Each panel is a class of its own (its controls, what it
// shows, what it signals); the window composes them and keeps the frame, the side bar, the
// contact list and the login strip. Buttons whose work belongs to other windows or features
// emit the signals below (the panels' own signals are passed on); the modules that do the work
// connect them.

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "toolkit/Window.h"

class EditorPanel;
class MaintenancePanel;
class PasswordPanel;
class SearchStrip;
class SettingsPanel;
class SkinPanel;

namespace Ui {
class MainWindow;
}

namespace tk {
class Canvas;
class ComboBox;
class EditBox;
class Label;
class ListView;
class PopupMenu;
class ShapeBox;
} // namespace tk

namespace skin {
class SkinPainter;
}

class MainWindow final : public tk::Window {
    Q_OBJECT

public:
    // The window's own size; the skin painting uses it, not the present size.
    static constexpr int DesignWidth = 760;
    static constexpr int DesignHeight = 462;

    // Builds the controls. The created event (LoadModeless) does the rest of the set-up.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The live MainWindow, or nullptr when there is none.
    static MainWindow* Instance();

    // The table SwitchPanel runs on. A panel joins once: every switch hides it (then
    // `hidden` runs), and the creation moves it to the panels' place unless it has its own.
    struct Panel {
        tk::ShapeBox* box = nullptr;
        bool atPanelPlace = true;
        std::function<void()> hidden;
    };
    // A name SwitchPanel shows: its panels, shown in this order; whether it needs the login;
    // what runs before they show; when CurrentPanel() may give it besides its panels showing.
    struct PanelName {
        QString name;
        QList<tk::ShapeBox*> shown;
        bool needsLogin = true;
        std::function<void()> beforeShown;
        std::function<bool()> current;
    };
    // The window's own panels join in its constructor; a panel of another module joins from
    // its Attach function.
    void JoinPanel(tk::ShapeBox* box, bool atPanelPlace = true, std::function<void()> hidden = {});
    void JoinPanelName(const QString& name, const QList<tk::ShapeBox*>& shown,
                       bool needsLogin = true, std::function<void()> beforeShown = {},
                       std::function<bool()> current = {});

    // Hides every joined panel and shows those of the name: "查看", "添加", "修改", "查询",
    // "密码", "备份", "皮肤", "设置". While logged out only "查看" and "皮肤" open; any other
    // name answers "请先登录！".
    void SwitchPanel(const QString& name);
    // The name of the panel shown now ("查询" while the search strip is shown), empty when
    // none is.
    QString CurrentPanel() const;

    // Hides the first-use help tip and remembers that for later starts.
    void HideHelpTipForGood();
    // Caption colour of 类型标签 and the check marks of the mode menu, from MainExactSearch.
    void ApplyMainSearchMode();

    // The panels, by their layout names.
    EditorPanel& 添加通讯录框() const;
    SearchStrip& 查询外形框() const;
    PasswordPanel& 密码外形框() const;
    MaintenancePanel& 备份外形框() const;
    SkinPanel& 皮肤外形框() const;
    SettingsPanel& 设置外形框() const;

    // The contact list and the controls around it.
    tk::ListView& 通讯录列表框() const;
    tk::ComboBox& 分类选择框() const;
    tk::Label& 电话标签() const;
    tk::Label& 手机标签() const;
    // The search strip's match-mode menu, items 模糊查询 and 精确查询.
    tk::PopupMenu& 菜单() const { return *menu_; }
    // The contact list's right-click menu, item 导出为名片 ("导出为名片…").
    tk::PopupMenu& 列表菜单() const { return *listMenu_; }
    // The numbers (编号) of the selected rows, in list order.
    QList<int> SelectedContactIds() const;

    // Tells the modules that wait for it that the user has just logged in (the login
    // strip and the quick-query window both end here).
    void NotifyLoggedIn();

    // Shows the window without taking the keyboard from the window the user types into; it
    // is not brought to the front either.
    void ShowWithoutActivating();

    // The login strip (登录框): the password typed into 密码框, and the hint 透明标签4.
    QString LoginPassword() const;
    void ClearLoginPassword();
    void FocusLoginPassword();
    void SetLoginStripVisible(bool visible);
    void HideLoginHint();
    // The hint lies over 密码框 and steps aside while the box holds text.
    void CoverLoginPasswordWithHint();

    // What the painting needs beyond the skin painter's walk: the scratch canvases, the
    // login strip's colours that follow the skin's name, the colour of the refresh star.
    tk::Canvas& 画板1() const;
    tk::Canvas& 画板2() const;
    void SetLoginStripColours(const QColor& stripFill, const QColor& stripOutline,
                              const QColor& boxFill, const QColor& boxOutline,
                              const QColor& editBackground);
    void SetRefreshStarColour(const QColor& colour);

    // Paints the window from the loaded skin (the window's painting routine).
    void RepaintSkin() override;
    // This window's painter: one for the whole run, as it remembers the size of the window
    // it framed last; made at its first use.
    static skin::SkinPainter& Painter();

Q_SIGNALS:
    // Title strip: 关闭按钮 (ask and end the program), 帮助按钮1 and 帮助按钮 (help window),
    // 查询按钮2 (quick-query window).
    void requestExit();
    void helpRequested();
    void quickQueryRequested();
    // The skin panel's check boxes: "蓝色" or "橙色".
    void skinChosen(const QString& colourName);

    // Login strip and password panel: 登录按钮1 or Enter in 密码框; a click on 透明标签4;
    // P确定按钮.
    void loginRequested();
    void loginHintDismissed();
    void passwordChangeRequested();

    // Editor: SwitchPanel "添加" resets the boxes; 修改按钮; 确定按钮1.
    void editorResetRequested();
    void editRequested();
    void saveRequested();
    // 删除按钮; activating a list row (its index).
    void deleteRequested();
    void cardRequested(int row);
    // 查询按钮1 or Enter in 查询框.
    void searchRequested();
    // The maintenance panel's Excel buttons, passed on from 备份外形框 (the other flows
    // connect to the panel itself).
    void exportRequested();
    void importRequested();
    // 导出为名片 of the list's right-click menu, for the selected rows.
    void cardExportRequested();
    // Files dropped onto the contact list (those of the four exchange kinds).
    void filesDropped(const QStringList& paths);
    // NotifyLoggedIn.
    void loggedIn();

protected:
    void OnCreated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void JoinPanels();
    void ConnectControls();
    void OnShown();
    void OnViewButton();
    void OnHelpButton();
    void OnRefreshStar();
    void OnCaptionPressed();
    void OnMinimise();
    void OnPhoneColumnChosen(int index);
    void OnMobileColumnChosen(int index);
    void OnGroupChosen(int index);
    void OnTypeLabelRightPressed();
    void OnListMenuRequested(const QPoint& position);

    std::unique_ptr<Ui::MainWindow> ui_;
    std::vector<Panel> panels_;
    std::vector<PanelName> panelNames_;
    tk::PopupMenu* menu_ = nullptr;
    tk::PopupMenu* listMenu_ = nullptr;
};

// The same as MainWindow::Instance()->SwitchPanel(name); nothing when there is no window.
void SwitchPanel(const QString& name);
