#pragma once

// How the program ends.

// Asks "是否要关闭岚舟通讯录？"; on OK destroys HostWindow, which ends the program.
void RequestExit();

// HostWindow is going: destroys the main, quick-query, card, help and about windows, each
// only if it exists, in that order.
void DestroyProgramWindows();
