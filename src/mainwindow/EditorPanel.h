#pragma once

// The contact editor of the main window (添加通讯录框): the personal boxes, the company page
// (公司信息框) that 选项标签 switches to, and the buttons 确定按钮1 and 取消按钮1.

#include <memory>

#include "store/ContactStore.h"
#include "toolkit/ShapeBox.h"

namespace Ui {
class EditorPanel;
}

namespace tk {
class ComboBox;
} // namespace tk

struct ContactRecord;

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

    // The boxes. Clear puts in every box's reset text; the group, identity type and company
    // type stay as they are, so a new contact starts with the previous ones. ShowContact
    // fills them from a stored contact (no age when it is not above 0, the birthday as plain
    // numbers or empty); TypedContact gives the texts as typed.
    void Clear();
    void ShowContact(const ContactRecord& record);
    ContactRecord TypedContact() const;
    QString Name() const;
    BirthdayTexts Birthday() const;
    void SetBirthday(const BirthdayTexts& birthday);
    // A saved identity type, company type and group become the last item of their list
    // when it lacks them; true when the group was new.
    bool OfferChoiceValues(const ContactRecord& record);
    // 选项标签: the company page when it offers "公司信息", else the personal boxes again.
    void SwitchPage();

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
    // The page label, the Enter chain, the drop-down buttons and the note's scroll bar.
    void ConnectBoxes();

    std::unique_ptr<Ui::EditorPanel> ui_;
};
