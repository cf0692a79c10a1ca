#pragma once

// The skin choice of the main window's skin panel.

#include <QString>

// "蓝色" or "橙色": stores the choice, loads that skin and repaints every open window, then
// shows the main window's "查看" panel.
void ChooseSkin(const QString& colourName);
