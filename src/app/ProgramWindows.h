#pragma once

// Opening and bringing forward the program's windows on behalf of the tray, the main
// window's buttons and the start-up sequence.

class MainWindow;

// Creates MainWindow (shown or hidden) and connects its buttons to the shell, the login and
// the search; the created event does the rest of its set-up.
MainWindow& LoadMainWindow(bool visible);

// The tray's left click: MainWindow visible, in normal state and in front of the others
// (but not left on top); loaded when there is none.
void ShowMainWindow();

// A second copy of the program asked for the main window: show it where it is.
void ShowMainWindowOnRequest();

// The start-up splash: AboutWindow on its timer, MainWindow shown when it ends.
void OpenSplash();

// The tray's "关于": AboutFromMenu set, AboutWindow modal until it is clicked away.
void OpenAboutFromMenu();

// The quick-query window, from the tray, the main window and the start-up sequence: loaded,
// or the open one brought to the front.
void OpenQueryWindow();
