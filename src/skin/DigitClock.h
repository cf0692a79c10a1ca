#pragma once

// The time of day as HH:MM:SS in seven-segment digits on a face canvas, each digit a block
// copied out of a strip of twelve glyphs (0-9, colon, blank) held by a hidden canvas.
// Only the digits whose value changed since the last call are drawn again.

#include <QImage>
#include <QTime>

namespace tk {
class Canvas;
class Window;
} // namespace tk

namespace skin {

// Where the clock reads the time; tests put a settable one in its place.
class TimeOfDaySource {
public:
    virtual ~TimeOfDaySource() = default;
    virtual QTime Now() const = 0;
};

// The local clock.
const TimeOfDaySource& LocalTimeOfDay();

class DigitClock final {
public:
    int left = 0;        // x of the first digit on the face
    int top = 0;         // y of the digits on the face
    int digitWidth = 0;  // w: width of one glyph of the strip
    int digitHeight = 0; // h: the strip's height
    int colonsDrawn = 0; // 1 once the two colons have been drawn after Prepare
    int lastHour = -1;   // what was drawn last; -1 after Prepare
    int lastMinute = -1;
    int lastSecond = -1;

    explicit DigitClock(const TimeOfDaySource& source = LocalTimeOfDay()) : source_(&source) {}
    void SetTimeSource(const TimeOfDaySource& source) { source_ = &source; }

    // Puts the strip on its holder and works out the glyph size and the digits' place on the
    // face. With useFace the face canvas takes the face picture (and the window the face's
    // size); with neither picture given both become the built-in ones.
    void Prepare(tk::Window& window, tk::Canvas& stripHolder, tk::Canvas& face, QImage& facePicture,
                 bool useFace, QImage& strip, bool useStrip);

    // Draws the present time: the colons once after Prepare, then only the changed hour,
    // minute and second digits. Returns the number of blocks pasted.
    int DrawTime(tk::Canvas& stripHolder, tk::Canvas& face);

private:
    void PasteGlyph(tk::Canvas& stripHolder, tk::Canvas& face, int glyph, int x) const;

    const TimeOfDaySource* source_;
};

// The built-in digit strip (144 × 19) and face picture (120 × 50) as images.
QImage BuiltinClockStripImage();
QImage BuiltinClockFaceImage();

// The program's one clock, drawn on the quick-query window.
DigitClock& ProgramClock();

} // namespace skin
