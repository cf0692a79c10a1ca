#pragma once

// How the program ends.

// Asks "是否要关闭岚舟通讯录？"; on OK destroys HostWindow, which ends the program.
void RequestExit();

// HostWindow is going: destroys every open window that joined the shut-down order (main,
// quick-query, card, help, about; see skin/WindowOrder.h), in that order.
void DestroyProgramWindows();
