/*
 * Turns clicks on two check buttons into a stored setting or an autostart entry, a tick and a flag
 * in Program(). The flags, not the buttons, decide which way a click switches, so each handler
 * updates all three together. Both handlers turn autostart on through one shared helper.
 */
#include "contacts/SettingsPanel.h"

#include "ui_SettingsPanel.h"

#include "base/Platform.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "skin/Painters.h"

using namespace Qt::StringLiterals;

SettingsPanel::SettingsPanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::SettingsPanel>())
{
    // Creates the buttons, so it has to run before the connects that dereference them.
    ui_->setupUi(this);
    connect(ui_->显示查询窗口按钮, &QAbstractButton::clicked, this,
            &SettingsPanel::ToggleShowQueryAtStart);
    connect(ui_->随机启动按钮, &QAbstractButton::clicked, this, &SettingsPanel::ToggleAutoStart);
}

// Defined here because deleting ui_ needs the complete Ui::SettingsPanel, which the header only
// forward-declares.
SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::PaintChecks(skin::SkinPainter& painter)
{
    painter.SetCheck(*ui_->随机启动按钮, Program().AutoStartOn, true);
    painter.SetCheck(*ui_->显示查询窗口按钮, Program().ShowQueryAtStart, true);
}

void SettingsPanel::TurnAutoStartOn()
{
    CurrentPlatform().WriteAutoStart(AutoStartName(), AutoStartArguments());
    skin::MainPainter().SetCheck(*ui_->随机启动按钮, true, true);
    Program().AutoStartOn = true;
}

void SettingsPanel::ToggleShowQueryAtStart()
{
    skin::SkinPainter& painter = skin::MainPainter();
    if (Program().ShowQueryAtStart) {
        settings::ShowQueryAtStart.Write(false);
        Program().ShowQueryAtStart = painter.SetCheck(*ui_->显示查询窗口按钮, false, true);
        return;
    }
    settings::ShowQueryAtStart.Write(true);
    painter.SetCheck(*ui_->显示查询窗口按钮, true, true);
    Program().ShowQueryAtStart = true;
    // With autostart already on, its entry is left alone.
    if (!Program().AutoStartOn)
        TurnAutoStartOn();
}

void SettingsPanel::ToggleAutoStart()
{
    if (Program().AutoStartOn) {
        CurrentPlatform().DeleteAutoStart(AutoStartName());
        skin::MainPainter().SetCheck(*ui_->随机启动按钮, false, true);
        Program().AutoStartOn = false;
        return;
    }
    TurnAutoStartOn();
}
