#pragma once

// The program's own notice and yes/no windows. Every notice and question of the program
// goes through these two calls; both wait until the user has closed the window.

#include <QString>

namespace skin {

// The current call's message or question, its caption, and the last question's answer
// (1 = OK, 0 = cancel or closed any other way). Program-wide; one call is open at a time.
inline QString PendingText;
inline QString PendingTitle;
inline int ConfirmAnswer = 0;

// A notice with one OK button; an empty title shows "提示".
void ShowMessage(const QString& message, const QString& title = QString());

// A question with OK and cancel; an empty title shows "询问：". True only for OK: closing
// the window in any other way answers cancel.
bool AskConfirm(const QString& question, const QString& title = QString());

} // namespace skin
