#pragma once

#include "Theme.h"

#include "skin/SkinFile.h"

#include <QList>

namespace skingen {

// Every entry of a built-in skin, pictures as PNG bytes, colours as decimal Windows values.
QList<skin::SkinEntry> SkinContents(const Theme& theme);

// Writes a contact sheet of a skin file's entries at 3× zoom, with composed sample faces and
// a sample window, to check the pictures by eye.
bool WriteContactSheet(const QByteArray& skinFile, const QString& title, const QString& path);

} // namespace skingen
