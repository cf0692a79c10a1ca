#pragma once

// A small skin put straight into the program-wide entry table: every picture a known
// content, so a test can tell from a pixel which entry (and which part of it) was drawn.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace testskin {

// A 62 × 21 face whose pixel (x, y) has red 4x, green 12y and the given blue.
QImage CodedFace(int blue);
// The face pixel a colour came from, or (-1, -1).
QPoint FacePixelOf(QRgb colour);

// A solid colour that stands for an entry name (stable within a run).
QColor ColourOf(const QString& name);
QImage Solid(int width, int height, const QColor& colour);

QByteArray Png(const QImage& image);

// Loads the table: the frame pictures and colours, the four faces (coded, blues 10, 20, 30,
// 40), every state picture of the check and title-strip buttons as solid ColourOf(name), a
// "确定图标" icon (white with a red 8 × 8 middle). Extra entries come first (and so win).
void Load(const QList<std::pair<QString, QByteArray>>& extra = {});

// The colour entries' values.
inline constexpr int kWindowColour = 0xE0F0FF; // Windows order: blue FF, green F0, red E0
inline constexpr int kTitleColour = 0x0000FF;  // red

} // namespace testskin
