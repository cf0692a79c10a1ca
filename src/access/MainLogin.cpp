/*
 * Moves the program between its locked and unlocked states and changes the password, keeping the
 * main window, the quick-query window and the shared LoggedIn flag in step. Signals from the main
 * window lead into the operations here, each of which reads the typed text from the window or its
 * panel and reports refusals in a message box. Either window may be absent when the other logs in
 * or out, so the code looks each one up and tests it for null before use.
 */
#include "access/MainLogin.h"

#include "access/PasswordCheck.h"
#include "access/PasswordDigest.h"
#include "access/QueryLoginView.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "index/ContactIndex.h"
#include "mainwindow/ContactCardWindow.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PasswordPanel.h"
#include "skin/MessageBoxes.h"
#include "toolkit/ListView.h"

using namespace Qt::StringLiterals;

void AttachAccess(MainWindow& window)
{
    // The window is also the connection's context object, so Qt drops the connection when it is
    // destroyed and the captured reference is not used after that.
    QObject::connect(&window, &MainWindow::loginRequested, &window,
                     [&window] { MainLogin(window); });
    QObject::connect(&window, &MainWindow::loginHintDismissed, &window,
                     [&window] { DismissMainLoginHint(window); });
    QObject::connect(&window, &MainWindow::passwordChangeRequested, &window,
                     [&window] { ChangePassword(window); });
    // The hint lies over the password box, which has the focus at start: typing must not
    // draw the stars under it.
    window.CoverLoginPasswordWithHint();
}

void MainLogin(MainWindow& window)
{
    const QString password = window.LoginPassword();
    if (password.isEmpty()) {
        skin::ShowMessage(u"请输入登录密码！初始密码：907918"_s);
        return;
    }
    const PasswordCheck result = CheckPassword(password);
    if (result == PasswordCheck::Matches) {
        window.SetLoginStripVisible(false);
        // Set before FillContactList, because the flag gates the list.
        Program().LoggedIn = true;
        FillContactList(window);
        window.ApplyMainSearchMode();
        if (QueryLoginView* query = CurrentQueryLoginView())
            query->ShowLoggedInLook();
        window.NotifyLoggedIn();
    } else {
        skin::ShowMessage(LoginRefusalMessage(result));
    }
    // Reached after success and refusal alike, so a mistyped password has to be entered afresh.
    window.ClearLoginPassword();
}

void Logout()
{
    // A repeated logout ends here and leaves the panel and any half-typed password alone.
    if (!Program().LoggedIn)
        return;
    if (MainWindow* window = MainWindow::Instance()) {
        window->通讯录列表框().Clear();
        window->SwitchPanel(u"查看"_s);
        window->SetLoginStripVisible(true);
        window->ClearLoginPassword();
    }
    if (QueryLoginView* query = CurrentQueryLoginView())
        query->ShowLoggedOutLook();
    // Logging out locks the contacts: a card left open would go on showing one of them,
    // bank account and identity number included.
    if (ContactCardWindow* card = ContactCardWindow::Instance())
        card->Destroy();
    Program().LoggedIn = false;
    // The copy in memory goes with the login: nothing of the contacts stays readable.
    ForgetContacts();
}

void ChangePassword(MainWindow& window)
{
    PasswordPanel& panel = window.密码外形框();
    const QString oldPassword = panel.OldPassword();
    const QString newPassword = panel.NewPassword();
    const QString confirmation = panel.Confirmation();
    if (oldPassword.isEmpty()) {
        skin::ShowMessage(u"请输入原密码!"_s);
        return;
    }
    if (newPassword.isEmpty()) {
        skin::ShowMessage(u"请输入新密码"_s);
        return;
    }
    if (confirmation.isEmpty()) {
        skin::ShowMessage(u"请在确认密码框再次输入新密码!"_s);
        return;
    }
    if (confirmation != newPassword) {
        skin::ShowMessage(u"新密码和确认密码不一样，请重新输入!"_s);
        panel.ClearNewPassword();
        return;
    }
    // Tested before anything is stored, so a password the digest cannot fully represent is refused
    // while the old one still applies.
    if (!DigestKeepsEveryCharacter(newPassword)) {
        skin::ShowMessage(
            u"新密码含有不能使用的字符（如表情符号或部分外文字母），请换用其他字符!"_s);
        panel.ClearNewPassword();
        return;
    }
    // The old password is compared last; a mismatch leaves all three boxes as typed, so only that
    // one needs correcting.
    if (!PasswordMatches(oldPassword)) {
        skin::ShowMessage(u"原密码错误，请重新输入!"_s);
        return;
    }
    if (!StorePassword(newPassword)) {
        skin::ShowMessage(u"修改密码失败!"_s);
        return;
    }
    skin::ShowMessage(u"修改密码成功!"_s);
    panel.ClearAll();
    window.SwitchPanel(u"查看"_s);
}

void DismissMainLoginHint(MainWindow& window)
{
    window.HideLoginHint();
    settings::MainPasswordHintDismissed.Write(true);
    window.FocusLoginPassword();
}

// Does not set LoggedIn itself: the caller must have done so before the list is filled.
void ShowMainWindowLoggedIn()
{
    if (MainWindow* window = MainWindow::Instance()) {
        window->SetLoginStripVisible(false);
        FillContactList(*window);
        window->NotifyLoggedIn();
    }
}
