#include "contacts/EditorPanel.h"

#include "ui_EditorPanel.h"

using namespace Qt::StringLiterals;

EditorPanel::EditorPanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::EditorPanel>())
{
    ui_->setupUi(this);
    connect(ui_->确定按钮1, &QAbstractButton::clicked, this, &EditorPanel::saveRequested);
    connect(ui_->取消按钮1, &QAbstractButton::clicked, this, &EditorPanel::cancelRequested);
}

// Defined here because unique_ptr needs the complete Ui::EditorPanel to delete it, and the header
// only declares that class.
EditorPanel::~EditorPanel() = default;

void EditorPanel::PlaceCompanyPage()
{
    ui_->公司信息框->Move(1, 36);
}

void EditorPanel::HideCompanyPage()
{
    ui_->公司信息框->SetVisible(false);
}

// SwitchPage() judges the page by this caption, so this call belongs together with
// HideCompanyPage(). If only one of them runs, the next click on the label changes the caption but
// not the page.
void EditorPanel::ResetPageCaption()
{
    ui_->选项标签->SetCaption(u"公司信息"_s);
}

void EditorPanel::FocusName()
{
    ui_->姓名框->SetFocus();
}

tk::ComboBox& EditorPanel::分组组合框() const
{
    return *ui_->分组组合框;
}

tk::ComboBox& EditorPanel::证件类型组合框() const
{
    return *ui_->证件类型组合框;
}

tk::ComboBox& EditorPanel::公司类型组合框() const
{
    return *ui_->公司类型组合框;
}
