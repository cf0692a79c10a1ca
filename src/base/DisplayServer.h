#pragma once

// The display server the program talks to (chosen before the QGuiApplication exists, in
// base/GraphicalSession.h).

// True when the application runs on Qt's Wayland plugin.
bool RunsOnWayland();
