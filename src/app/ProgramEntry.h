#pragma once

// The program from its first object to its exit code.

class QApplication;

// Creates the program-wide objects, loads HostWindow and runs the event loop until
// HostWindow is gone, then releases the objects. Returns the exit code (0).
int RunProgram(QApplication& app);
