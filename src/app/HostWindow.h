#pragma once

// The first window of the program, never shown. Its created event runs the start-up
// sequence; it owns the single-instance guard, the tray icon and the tray menu; destroying
// it closes every other window and ends the program.

#include <memory>

#include "app/StartUp.h"
#include "base/SingleInstanceGuard.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/TrayIcon.h"
#include "toolkit/Window.h"

namespace Ui {
class HostWindow;
}

namespace skin {
class SkinPainter;
}

class HostWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit HostWindow(StartOptions options, QWidget* parent = nullptr);
    ~HostWindow() override;

    // The live HostWindow, or nullptr.
    static HostWindow* Instance();

    // True when another copy was running: this one handed over to it during its created
    // event, loaded nothing and must end with exit code 0.
    bool HandedOver() const { return handedOver_; }

    // Tray notifications: 1 left click, 2 double-click, 3 right click.
    void OnTrayNotified(int kind);
    // The action of one tray menu item, by its text.
    void RunMenuItem(const QString& name);

    tk::TrayIcon& Tray() { return tray_; }

    // The tray menu's colours from the loaded skin.
    void RepaintSkin() override;
    // The tray menu's painter: one for the whole run, made at its first use.
    static skin::SkinPainter& MenuPainter();

    // The tray menu: 查询窗口, 退出登录, 帮助说明 (帮助, 关于), 退出.
    tk::PopupMenu* 菜单 = nullptr;

protected:
    void OnCreated() override;

private:
    void BuildMenu();
    void InstallTrayIcon();

    std::unique_ptr<Ui::HostWindow> ui_;
    StartOptions options_;
    SingleInstanceGuard guard_;
    tk::TrayIcon tray_;
    bool handedOver_ = false;
};
