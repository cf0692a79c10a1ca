#pragma once

// The contact editor of the main window (添加通讯录框): the personal boxes, the company page
// (公司信息框) that 选项标签 switches to, and the buttons 确定按钮1 and 取消按钮1.

#include <memory>

#include "toolkit/ShapeBox.h"

namespace Ui {
class EditorPanel;
}

namespace tk {
class ComboBox;
} // namespace tk

class EditorPanel final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit EditorPanel(QWidget* parent = nullptr);
    ~EditorPanel() override;

    // The company page in its place over the personal boxes; the window's created event.
    void PlaceCompanyPage();
    // Back to the personal boxes: the company page hidden.
    void HideCompanyPage();
    // 选项标签 offers the company page again.
    void ResetPageCaption();
    void FocusName();

    // The drop-down lists the contact list refills.
    tk::ComboBox& 分组组合框() const;
    tk::ComboBox& 证件类型组合框() const;
    tk::ComboBox& 公司类型组合框() const;

Q_SIGNALS:
    // 确定按钮1.
    void saveRequested();
    // 取消按钮1.
    void cancelRequested();

private:
    std::unique_ptr<Ui::EditorPanel> ui_;
};
