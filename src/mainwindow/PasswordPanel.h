#pragma once

// The password panel of the main window (密码外形框): 原密码框, 新密码框, 确认密码框 and the
// buttons P确定按钮 and P取消按钮.

#include <memory>

#include <QString>

#include "toolkit/ShapeBox.h"

namespace Ui {
class PasswordPanel;
}

class PasswordPanel final : public tk::ShapeBox {
    Q_OBJECT

public:
    explicit PasswordPanel(QWidget* parent = nullptr);
    ~PasswordPanel() override;

    QString OldPassword() const;
    QString NewPassword() const;
    QString Confirmation() const;
    // Empties the new password and its confirmation; ClearAll the old one as well.
    void ClearNewPassword();
    void ClearAll();

Q_SIGNALS:
    // P确定按钮.
    void changeRequested();
    // P取消按钮.
    void cancelRequested();

private:
    std::unique_ptr<Ui::PasswordPanel> ui_;
};
