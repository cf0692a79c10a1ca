#pragma once

// Adding, modifying and deleting contacts from the main window. Program().CurrentContactId
// decides what a save does: 0 adds, a positive 编号 modifies that contact. The boxes
// themselves belong to the editor panel (EditorPanel).

class MainWindow;

// 修改: brings the list back when another panel is shown; otherwise loads the list's
// current contact into the editor and shows it.
void LoadContactForEdit(MainWindow& window);

// 确定: checks the name and the birthday, asks before a second contact of the same name,
// adds or rewrites the contact, offers its new choice values at once, puts its row into the
// list and goes back to the list. A refused save keeps the editor open with its contents.
void SaveContact(MainWindow& window);

// 删除: brings the list back when another panel is shown; otherwise, after one question,
// deletes every selected contact from the database and the list, stopping at the first
// failure, and refills the group filter.
void DeleteSelected(MainWindow& window);

// Connects the main window's editor, delete and card requests to the operations above.
void AttachContactEditor(MainWindow& window);
