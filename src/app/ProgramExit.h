#pragma once

// How the program ends, and the one desktop measure the window placement needs.

// Asks "是否要关闭岚舟通讯录？"; on OK destroys HostWindow, which ends the program.
void RequestExit();

// HostWindow is going: destroys the main, quick-query, card, help and about windows, each
// only if it exists, in that order.
void DestroyProgramWindows();

// Height of the panel along the bottom of the primary screen; 0 when there is none.
int TaskbarHeight();
