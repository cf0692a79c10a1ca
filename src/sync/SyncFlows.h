#pragma once

// The settings panel's 同步 group at work: the server, user and address book it names,
// the password in the secret store, 查找 (the address books of the account), 立即同步,
// the sync at start-up and every N minutes. A pass runs on a thread of its own with its
// own database connection, so the list stays responsive; its progress shows in the panel
// and through `showProgress` (the tray tooltip), and when contacts arrived the list and
// the choice lists are filled again. A failure is shown once in the message window (again
// only when the user asks or after a success) and always in the panel.

#include <QString>

#include <functional>

class MainWindow;

void AttachSync(MainWindow& window, std::function<void(const QString&)> showProgress);
