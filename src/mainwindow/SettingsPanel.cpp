/*
 * Keeps four check buttons in step with the state behind them. Start at login and the quick-query
 * window have a flag in Program() that decides what a click does, while the two sync switches are
 * read from their settings each time. A click updates the stored state and the tick, and a sync
 * switch then emits syncScheduleChanged. PaintChecks sets all four ticks again whenever the window
 * is painted.
 */
#include "mainwindow/SettingsPanel.h"

#include "ui_SettingsPanel.h"

#include "base/Platform.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "mainwindow/MainWindow.h"
#include "skin/SkinPainter.h"

using namespace Qt::StringLiterals;

SettingsPanel::SettingsPanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::SettingsPanel>())
{
    ui_->setupUi(this);
    connect(ui_->显示查询窗口按钮, &QAbstractButton::clicked, this,
            &SettingsPanel::ToggleShowQueryAtStart);
    connect(ui_->随机启动按钮, &QAbstractButton::clicked, this, &SettingsPanel::ToggleAutoStart);
    connect(ui_->启动时同步按钮, &QAbstractButton::clicked, this,
            &SettingsPanel::ToggleSyncAtStart);
    connect(ui_->定时同步按钮, &QAbstractButton::clicked, this, &SettingsPanel::ToggleTimedSync);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::PaintChecks(skin::SkinPainter& painter)
{
    painter.SetCheck(*ui_->随机启动按钮, Program().AutoStartOn, true);
    painter.SetCheck(*ui_->显示查询窗口按钮, Program().ShowQueryAtStart, true);
    painter.SetCheck(*ui_->启动时同步按钮, settings::SyncAtStart.Read(), true);
    painter.SetCheck(*ui_->定时同步按钮, settings::TimedSync.Read(), true);
}

void SettingsPanel::ToggleSyncAtStart()
{
    // The new value comes from the stored setting, not from the button's tick. It is written
    // before the signal goes out, so a handler that reads the setting finds the new value.
    const bool on = !settings::SyncAtStart.Read();
    settings::SyncAtStart.Write(on);
    MainWindow::Painter().SetCheck(*ui_->启动时同步按钮, on, true);
    Q_EMIT syncScheduleChanged();
}

void SettingsPanel::ToggleTimedSync()
{
    const bool on = !settings::TimedSync.Read();
    settings::TimedSync.Write(on);
    MainWindow::Painter().SetCheck(*ui_->定时同步按钮, on, true);
    Q_EMIT syncScheduleChanged();
}

// This and the following accessors return pointers to controls that belong to the panel's layout;
// callers must not delete them or keep them beyond the panel's life.
tk::EditBox* SettingsPanel::服务器框() const
{
    return ui_->服务器框;
}
tk::EditBox* SettingsPanel::用户名框() const
{
    return ui_->用户名框;
}
tk::EditBox* SettingsPanel::同步密码框() const
{
    return ui_->同步密码框;
}
tk::EditBox* SettingsPanel::同步间隔框() const
{
    return ui_->同步间隔框;
}
tk::ComboBox* SettingsPanel::通讯录组合框() const
{
    return ui_->通讯录组合框;
}
tk::PictureButton* SettingsPanel::查找通讯录按钮() const
{
    return ui_->查找通讯录按钮;
}
tk::PictureButton* SettingsPanel::定时同步按钮() const
{
    return ui_->定时同步按钮;
}
tk::PictureButton* SettingsPanel::立即同步按钮() const
{
    return ui_->立即同步按钮;
}
tk::PictureButton* SettingsPanel::停止同步按钮() const
{
    return ui_->停止同步按钮;
}
tk::TransparentLabel* SettingsPanel::同步状态标签() const
{
    return ui_->同步状态标签;
}

// Shared by both ways of switching start at login on: its own button and ToggleShowQueryAtStart.
void SettingsPanel::TurnAutoStartOn()
{
    CurrentPlatform().WriteAutoStart(AutoStartName(), AutoStartArguments());
    MainWindow::Painter().SetCheck(*ui_->随机启动按钮, true, true);
    Program().AutoStartOn = true;
}

void SettingsPanel::ToggleShowQueryAtStart()
{
    skin::SkinPainter& painter = MainWindow::Painter();
    if (Program().ShowQueryAtStart) {
        settings::ShowQueryAtStart.Write(false);
        // The flag takes what SetCheck returns, so a change to that return value would also change
        // what the next click does.
        Program().ShowQueryAtStart = painter.SetCheck(*ui_->显示查询窗口按钮, false, true);
        return;
    }
    settings::ShowQueryAtStart.Write(true);
    painter.SetCheck(*ui_->显示查询窗口按钮, true, true);
    Program().ShowQueryAtStart = true;
    // With both switches off, one click turns both on; a second click takes the early return above
    // and turns off only the query window.
    if (!Program().AutoStartOn)
        TurnAutoStartOn();
}

void SettingsPanel::ToggleAutoStart()
{
    // The flag, not the autostart entry itself, decides whether this click deletes or writes.
    if (Program().AutoStartOn) {
        CurrentPlatform().DeleteAutoStart(AutoStartName());
        MainWindow::Painter().SetCheck(*ui_->随机启动按钮, false, true);
        Program().AutoStartOn = false;
        return;
    }
    TurnAutoStartOn();
}
