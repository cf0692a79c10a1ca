/*
 * Passes the two buttons' clicks on as signals and hands out the three texts as they stand in
 * their boxes. Nothing here compares the new password with its confirmation or checks the old one.
 */
#include "mainwindow/PasswordPanel.h"

#include "ui_PasswordPanel.h"

PasswordPanel::PasswordPanel(QWidget* parent)
    : tk::ShapeBox(parent), ui_(std::make_unique<Ui::PasswordPanel>())
{
    ui_->setupUi(this);
    connect(ui_->P确定按钮, &QAbstractButton::clicked, this, &PasswordPanel::changeRequested);
    connect(ui_->P取消按钮, &QAbstractButton::clicked, this, &PasswordPanel::cancelRequested);
}

// Defaulted here because unique_ptr needs the complete Ui::PasswordPanel to delete it; the header
// only declares that class.
PasswordPanel::~PasswordPanel() = default;

QString PasswordPanel::OldPassword() const
{
    return ui_->原密码框->Text();
}

QString PasswordPanel::NewPassword() const
{
    return ui_->新密码框->Text();
}

QString PasswordPanel::Confirmation() const
{
    return ui_->确认密码框->Text();
}

void PasswordPanel::ClearNewPassword()
{
    ui_->确认密码框->SetText(QString());
    ui_->新密码框->SetText(QString());
}

void PasswordPanel::ClearAll()
{
    ui_->原密码框->SetText(QString());
    ui_->新密码框->SetText(QString());
    ui_->确认密码框->SetText(QString());
}
