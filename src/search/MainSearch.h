#pragma once

// The main window's search strip: the typed text searched under the type caption and the
// match mode, the rows found in place of the contact list; the mode menu and the type list
// that set them, each remembered for the next start (cxfs1, cxlx1).

class MainWindow;

// Connects the strip's search, its mode menu 菜单 and its type list. Call once after
// creating the window.
void AttachSearch(MainWindow& window);

// 查询按钮1 or Enter in 查询框.
void RunMainSearch(MainWindow& window);

// How long typing must pause before the list follows the box.
inline constexpr int SearchTypingPauseMs = 150;

// The list following the box as the user types (fuzzy mode, logged in): run once typing
// pauses for SearchTypingPauseMs. The rows found, none as an empty list, no message; an
// emptied box shows the whole list again.
void SearchMainAsTyped(MainWindow& window);

// "精确查询" (true) or "模糊查询" (false) chosen in the mode menu.
void SetMainExactSearch(MainWindow& window, bool exact);

// An item of the hidden type combo chosen: the caption and cxlx1 follow, the box is emptied
// and takes the focus.
void ChooseMainSearchType(MainWindow& window, int index);
