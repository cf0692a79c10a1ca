#pragma once

// The settings panel of the main window (设置外形框): two check buttons, the quick-query
// window at start-up (显示查询窗口按钮, setting txl/cxck) and starting with the desktop
// session (随机启动按钮, the autostart entry); below them the 同步 group, whose boxes the
// sync flows (sync/SyncFlows) fill and read. Its two check buttons are the settings tb/qdtb
// (启动时同步) and tb/dstb (每 N 分钟同步) and are kept here like the two above.

#include <memory>

#include "toolkit/ShapeBox.h"

namespace Ui {
class SettingsPanel;
}

namespace tk {
class ComboBox;
class EditBox;
class PictureButton;
class TransparentLabel;
} // namespace tk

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

    // 启动时同步按钮 and 定时同步按钮: switch their setting and say so.
    void ToggleSyncAtStart();
    void ToggleTimedSync();

    tk::EditBox* 服务器框() const;
    tk::EditBox* 用户名框() const;
    tk::EditBox* 同步密码框() const;
    tk::EditBox* 同步间隔框() const;
    tk::ComboBox* 通讯录组合框() const;
    tk::PictureButton* 查找通讯录按钮() const;
    tk::PictureButton* 定时同步按钮() const;
    tk::PictureButton* 立即同步按钮() const;
    // In 立即同步按钮's place while a pass runs.
    tk::PictureButton* 停止同步按钮() const;
    tk::TransparentLabel* 同步状态标签() const;

Q_SIGNALS:
    // 启动时同步 or 每 N 分钟同步 was switched.
    void syncScheduleChanged();

private:
    void TurnAutoStartOn();

    std::unique_ptr<Ui::SettingsPanel> ui_;
};
