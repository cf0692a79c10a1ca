#include "skin/MessageBoxes.h"

#include "skin/ChoiceWindow.h"
#include "skin/ConfirmWindow.h"
#include "skin/MessageWindow.h"
#include "toolkit/Window.h"

namespace skin {

namespace {

// A notice under a window that stays on top (the quick-query window's 总在最前) would wait
// there unseen for its answer, so while one is shown the notice stays on top as well.
tk::Window* AboveStayOnTopWindows(tk::Window* notice)
{
    for (const tk::Window* window : tk::Window::All()) {
        if (window != notice && window->isVisible() && window->AlwaysOnTop()) {
            notice->SetAlwaysOnTop(true);
            break;
        }
    }
    return notice;
}

} // namespace

void ShowMessage(const QString& message, const QString& title)
{
    PendingText = message;
    PendingTitle = title.isEmpty() ? QStringLiteral("提示") : title;
    AboveStayOnTopWindows(new MessageWindow)->LoadModal();
}

bool AskConfirm(const QString& question, const QString& title)
{
    PendingText = question;
    PendingTitle = title;
    // Only the OK controls set the answer, so every other way out reads as cancel.
    ConfirmAnswer = 0;
    AboveStayOnTopWindows(new ConfirmWindow)->LoadModal();
    return ConfirmAnswer == 1;
}

int AskChoice(const QString& question, const QStringList& choices, int preferred,
              const QString& title)
{
    PendingText = question;
    PendingTitle = title;
    PendingChoices = choices;
    PendingPreferred = preferred;
    ChoiceAnswer = -1;
    AboveStayOnTopWindows(new ChoiceWindow)->LoadModal();
    return ChoiceAnswer;
}

} // namespace skin
