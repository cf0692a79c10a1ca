#pragma once

// How code below the windows asks the user something: the GUI implements this with the
// program's own message and confirmation windows; tests implement it with a recorder.

#include <QString>

class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A notice with one OK button; an empty title means the default caption.
    virtual void ShowMessage(const QString& message, const QString& title = QString()) = 0;
    // A yes/no question; true only for OK.
    virtual bool AskConfirm(const QString& question, const QString& title = QString()) = 0;
};
