#pragma once

// The settings panel's 同步 group at work: the server, user and address book it names,
// the password in the secret store, 查找 (the address books of the account), 立即同步,
// the sync at start-up and every N minutes. A pass runs on a thread of its own with its
// own database connection, so the list stays responsive; its progress shows in the panel
// and through `showProgress` (the tray tooltip), and when contacts arrived the list and
// the choice lists are filled again. A failure is shown once in the message window (again
// only when the user asks or after a success) and always in the panel.
//
// Only a pass the user started (立即同步) asks before deleting many contacts at once; the
// start-up and timed passes hold such deletions and say so once through `notify` (beside the
// tray icon) and in the panel. A refused password stops the passes nobody asked for until
// the user types it again. 停止同步 ends the running pass; so does closing the main window,
// which waits for the pass's thread before it goes.

#include <QString>

#include <functional>

class MainWindow;

void AttachSync(MainWindow& window, std::function<void(const QString&)> showProgress,
                std::function<void(const QString&)> notify = {});
