#include "skin/MessageBoxes.h"

#include "toolkit/Window.h"
#include "skin/ConfirmWindow.h"
#include "skin/MessageWindow.h"

namespace skin {

void ShowMessage(const QString& message, const QString& title)
{
    PendingText = message;
    PendingTitle = title.isEmpty() ? QStringLiteral("提示") : title;
    (new MessageWindow)->LoadModal();
}

bool AskConfirm(const QString& question, const QString& title)
{
    PendingText = question;
    PendingTitle = title;
    // Only the OK controls set the answer, so every other way out reads as cancel.
    ConfirmAnswer = 0;
    (new ConfirmWindow)->LoadModal();
    return ConfirmAnswer == 1;
}

void RepaintOpenMessageWindows()
{
    for (tk::Window* window : tk::Window::All()) {
        if (auto* message = qobject_cast<MessageWindow*>(window))
            message->Paint();
        else if (auto* confirm = qobject_cast<ConfirmWindow*>(window))
            confirm->Paint();
    }
}

} // namespace skin
