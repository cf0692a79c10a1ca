#pragma once

// What the maintenance panel's buttons do: back the database file up, restore it, compact
// it, delete every contact. Each asks and reports through the program's message windows.

class MainWindow;

// Connects the panel's backup, restore, compact and clear buttons to the operations below.
// Call once after creating the window.
void AttachMaintenance(MainWindow& window);

// 备份按钮: a consistent copy of the database file to a .txl file of the user's choice.
void BackUpContacts(MainWindow& window);

// 恢复按钮: after two questions, replaces the database with a chosen backup. A file that is
// not a contact database under our key is refused before anything is touched: the current
// database stays as it was and stays open. When sync is set up the restored book is a new
// starting point for it (MarkForReconcile).
void RestoreContacts(MainWindow& window);

// 压缩按钮: closes the connection, compacts the file, reopens it and reloads the list.
void CompactContacts(MainWindow& window);

// 清空按钮: deletes every contact; the login password stays. When sync is set up the question
// offers this device only (the default: the book is unlinked, the next sync brings the
// server's contacts back) or the server too (the next sync meets the bulk-deletion question).
void ClearContacts(MainWindow& window);
