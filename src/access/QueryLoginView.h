#pragma once

// What a login or logout in the main window needs of the quick-query window, which may or
// may not exist at that moment. The quick-query window registers itself while it lives.

class QueryLoginView {
public:
    virtual ~QueryLoginView() = default;
    // Search look: search button instead of login button, the type caption and match mode
    // from the settings, normal input in an empty box, the password hint hidden.
    virtual void ShowLoggedInLook() = 0;
    // Login look: collapsed to its strip, login button, caption "登录密码：", an empty
    // password box.
    virtual void ShowLoggedOutLook() = 0;
};

// The registered quick-query window, or nullptr while there is none.
QueryLoginView* CurrentQueryLoginView();
// Registers (or, with nullptr, unregisters) the quick-query window.
void SetQueryLoginView(QueryLoginView* view);
