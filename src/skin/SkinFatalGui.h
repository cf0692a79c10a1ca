#pragma once

// What happens when a window is painted while no skin is loaded: the program cannot draw
// anything of its own, so it shows the platform's standard message box and ends.

namespace skin {

// Installs the handler (call once at start, after the QApplication exists).
void InstallGuiSkinFatalHandler();

} // namespace skin
