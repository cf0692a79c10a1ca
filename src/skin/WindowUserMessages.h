#pragma once

// UserMessages over the program's own message windows, for code below the windows (the
// schema upgrade, the data checks) that must tell or ask the user something.

#include "base/UserMessages.h"

namespace skin {

class WindowUserMessages final : public UserMessages {
public:
    void ShowMessage(const QString& message, const QString& title = QString()) override;
    bool AskConfirm(const QString& question, const QString& title = QString()) override;
};

// The program-wide instance.
UserMessages& WindowMessages();

} // namespace skin
