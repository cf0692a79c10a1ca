/*
 * Forwards message and question calls made through the UserMessages interface to the skin
 * functions of the same name, using one shared object.
 */
#include "skin/WindowUserMessages.h"

#include "skin/MessageBoxes.h"

namespace skin {

void WindowUserMessages::ShowMessage(const QString& message, const QString& title)
{
    skin::ShowMessage(message, title);
}

bool WindowUserMessages::AskConfirm(const QString& question, const QString& title)
{
    return skin::AskConfirm(question, title);
}

UserMessages& WindowMessages()
{
    static WindowUserMessages messages;
    return messages;
}

} // namespace skin
