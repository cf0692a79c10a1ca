/*
 * Draws a running clock by copying glyph blocks from a strip canvas to a face canvas. Prepare must
 * run first: it derives the glyph size and position from the pictures and resets the record of
 * what was drawn. Each DrawTime call then compares the present time with that record, pastes the
 * pairs that differ and updates it. If the face is repainted by other means, Prepare has to run
 * again before unchanged digits reappear.
 */
#include "skin/DigitClock.h"

#include <QRect>

#include "skin/BuiltinSkins.h"
#include "toolkit/Canvas.h"
#include "toolkit/Window.h"

namespace skin {

namespace {

constexpr int kGlyphs = 12;
constexpr int kColonGlyph = 10;
constexpr int kColonWidth = 10;

class LocalClock final : public TimeOfDaySource {
public:
    QTime Now() const override { return QTime::currentTime(); }
};

} // namespace

const TimeOfDaySource& LocalTimeOfDay()
{
    static const LocalClock clock;
    return clock;
}

QImage BuiltinClockStripImage()
{
    return QImage::fromData(BuiltinClockStrip());
}

QImage BuiltinClockFaceImage()
{
    return QImage::fromData(BuiltinClockFace());
}

void DigitClock::Prepare(tk::Window& window, tk::Canvas& stripHolder, tk::Canvas& face,
                         QImage& facePicture, bool useFace, QImage& strip, bool useStrip)
{
    // Both images are references, so the caller's own variables receive the built-in pictures.
    if (!useStrip && !useFace) {
        strip = BuiltinClockStripImage();
        facePicture = BuiltinClockFaceImage();
    }
    stripHolder.SetPicture(strip);
    if (useFace) {
        face.SetPicture(facePicture);
        face.Move(0, 0);
        face.Resize(facePicture.width(), facePicture.height());
        window.Resize(face.Width(), face.Height());
    }
    stripHolder.Resize(strip.width(), strip.height());

    // Eight glyph cells, HH:MM:SS, are centred on the face. The built-in strip of 144 × 19 gives a
    // glyph width of 12; on a face of 120 × 50, left is 2 + (120 - 96) / 2 = 14 and top is 15.5 +
    // 1, cut to 16.
    digitWidth = strip.width() / kGlyphs;
    digitHeight = strip.height();
    left = static_cast<int>(2 + (face.Width() - 8.0 * digitWidth) / 2.0);
    top = static_cast<int>((face.Height() - double(digitHeight)) / 2.0 + 1);
    // No time of day has the value -1, so the next DrawTime pastes all three pairs and both
    // colons, eight blocks.
    lastHour = -1;
    lastMinute = -1;
    lastSecond = -1;
    colonsDrawn = 0;
}

void DigitClock::PasteGlyph(tk::Canvas& stripHolder, tk::Canvas& face, int glyph, int x) const
{
    face.CopyFrom(stripHolder, QRect(glyph * digitWidth, 0, digitWidth, digitHeight),
                  QPoint(x, top));
}

int DigitClock::DrawTime(tk::Canvas& stripHolder, tk::Canvas& face)
{
    // The time is read once, so the three pairs belong to the same instant even when a minute is
    // just turning.
    const QTime now = source_->Now();
    const int hour = now.hour();
    const int minute = now.minute();
    const int second = now.second();
    const int w = digitWidth;
    int pasted = 0;

    if (colonsDrawn == 0) {
        colonsDrawn = 1;
        // The colon block is 10 pixels wide whatever the glyph width.
        const QRect colon(kColonGlyph * w, 0, kColonWidth, digitHeight);
        // The colons start 2 pixels early, and the digits after them carry the same shift. With
        // left 14 and w 12 they stand at 36 and 72, and the minutes start at 48.
        face.CopyFrom(stripHolder, colon, QPoint(left + 2 * w - 2, top));
        face.CopyFrom(stripHolder, colon, QPoint(left + 5 * w - 2, top));
        pasted += 2;
    }
    // A pair is pasted whole even if one digit changed: 12:34:56 to 12:34:57 pastes two blocks,
    // 12:59:59 to 13:00:00 six. Hours below 10 get a leading 0.
    if (hour != lastHour) {
        PasteGlyph(stripHolder, face, hour / 10, left);
        PasteGlyph(stripHolder, face, hour % 10, left + w);
        pasted += 2;
    }
    if (minute != lastMinute) {
        PasteGlyph(stripHolder, face, minute / 10, left + 3 * w - 2);
        PasteGlyph(stripHolder, face, minute % 10, left + 4 * w - 2);
        pasted += 2;
    }
    if (second != lastSecond) {
        PasteGlyph(stripHolder, face, second / 10, left + 6 * w - 2);
        PasteGlyph(stripHolder, face, second % 10, left + 7 * w - 2);
        pasted += 2;
    }
    lastHour = hour;
    lastMinute = minute;
    lastSecond = second;
    return pasted;
}

DigitClock& ProgramClock()
{
    static DigitClock clock;
    return clock;
}

} // namespace skin
