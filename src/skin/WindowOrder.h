#pragma once

// The places of the program's windows in the two orders they join (tk::Window::
// FollowSkinChanges and JoinShutdown). A new window takes its place here and joins in its
// constructor; the skin choice and the exit code walk the lists and need no change.

namespace order {

// A skin change repaints, in this order: the tray menu, the main window, the open message
// and confirmation windows (in the order they opened), the contact card, the help window,
// the quick-query window.
enum SkinRepaint : int {
    RepaintTrayMenu,
    RepaintMain,
    RepaintMessages,
    RepaintCard,
    RepaintHelp,
    RepaintQuery,
};

// Shut-down destroys, in this order: the main window, the quick-query window, the contact
// card, the help window, the about window.
enum Shutdown : int {
    CloseMain,
    CloseQuery,
    CloseCard,
    CloseHelp,
    CloseAbout,
};

} // namespace order
