#pragma once

// Login, logout and password change in the main window. LoggedIn gates the list, the
// panels and the quick-query searches; a login in either window unlocks both and a logout
// locks both again.

class MainWindow;

// Connects the main window's login strip, its password hint and the password panel's OK
// button to the operations below. Call once after creating the window.
void AttachAccess(MainWindow& window);

// 登录按钮1 or Enter in 密码框: checks the typed password and unlocks the program.
void MainLogin(MainWindow& window);

// The tray's and the quick-query menu's "退出登录": empties the main list, shows the login
// strip, gives the quick-query window its login look, clears LoggedIn. Nothing while
// logged out.
void Logout();

// P确定按钮: checks the three boxes and the old password, then stores the new one.
void ChangePassword(MainWindow& window);

// A click on the hint over the password box: hides it for good (setting tip/cx1).
void DismissMainLoginHint(MainWindow& window);

// After a login in the quick-query window: hides the main window's login strip and loads
// its list, when the main window exists.
void ShowMainWindowLoggedIn();
