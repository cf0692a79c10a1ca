#pragma once

// The program's own notice and question windows. Every notice and question of the program
// goes through these calls; each waits until the user has closed the window.

#include <QString>
#include <QStringList>

namespace skin {

// The current call's message or question, its caption, and the last question's answer
// (1 = OK, 0 = cancel or closed any other way). Program-wide; one call is open at a time.
inline QString PendingText;
inline QString PendingTitle;
inline int ConfirmAnswer = 0;
// AskChoice's answers, the one the keyboard starts on, and the index chosen (-1: closed).
inline QStringList PendingChoices;
inline int PendingPreferred = 0;
inline int ChoiceAnswer = -1;

// A notice with one OK button; an empty title shows "提示".
void ShowMessage(const QString& message, const QString& title = QString());

// A question with OK and cancel; an empty title shows "询问：". True only for OK: closing
// the window in any other way answers cancel.
bool AskConfirm(const QString& question, const QString& title = QString());

// A question whose two or three answers are named, left to right, by `choices`; Enter gives
// `preferred` (the safe one), where the keyboard starts. The index chosen, or -1 when the
// window was closed (its close button, Escape). An empty title shows "询问：".
int AskChoice(const QString& question, const QStringList& choices, int preferred,
              const QString& title = QString());

} // namespace skin
