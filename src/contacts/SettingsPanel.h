#pragma once

// The settings panel of the main window (设置外形框): two check buttons, the quick-query
// window at start-up (显示查询窗口按钮, setting txl/cxck) and starting with the desktop
// session (随机启动按钮, the autostart entry).

#include <memory>

#include "toolkit/ShapeBox.h"

namespace Ui {
class SettingsPanel;
}

namespace skin {
class SkinPainter;
} // namespace skin

class SettingsPanel final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget* parent = nullptr);
    ~SettingsPanel() override;

    // The ticks from AutoStartOn and ShowQueryAtStart.
    void PaintChecks(skin::SkinPainter& painter);

    // 显示查询窗口按钮: switches ShowQueryAtStart; switching it on also switches start at
    // login on, switching it off leaves start at login as it is.
    void ToggleShowQueryAtStart();
    // 随机启动按钮: writes or deletes the autostart entry. The flag and the tick follow the
    // click even when the entry could not be written; the next start reads the true state.
    void ToggleAutoStart();

private:
    void TurnAutoStartOn();

    std::unique_ptr<Ui::SettingsPanel> ui_;
};
