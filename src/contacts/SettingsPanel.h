#pragma once

// The two check buttons of the main window's settings panel: the quick-query window at
// start-up (setting txl/cxck) and starting with the desktop session (the autostart entry).

class MainWindow;

// 显示查询窗口按钮: switches ShowQueryAtStart; switching it on also switches start at login
// on, switching it off leaves start at login as it is.
void ToggleShowQueryAtStart(MainWindow& window);

// 随机启动按钮: writes or deletes the autostart entry. The flag and the tick follow the click
// even when the entry could not be written; the next start reads the true state back.
void ToggleAutoStart(MainWindow& window);
