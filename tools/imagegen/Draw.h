#pragma once

// Drawing helpers shared by every picture of the generator: fonts, palettes, text flow
// with numbered steps, and small schematic windows.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

namespace imagegen {

// The CJK family is named explicitly: left to fontconfig, Chinese text picks the Japanese
// glyph forms.
QFont Font(int pixelSize, QFont::Weight weight = QFont::Normal);

QImage NewImage(int width, int height, bool alpha = false);

// Colours of one built-in skin, as far as the pictures need them.
struct Palette {
    QColor titleTop, titleBottom; // title strip gradient
    QColor frame;                 // window outline
    QColor background;            // window background
    QColor sideTop, sideBottom;   // side bar gradient
    QColor buttonTop, buttonBottom, buttonBorder;
    QColor stripFill, stripLine; // login and search strips
    QColor boxFill;              // edit boxes on the strips
    QColor accent, accentDark;
    QColor text;
};
Palette BluePalette();
Palette OrangePalette();

// The colours of the help pages, independent of the skin.
namespace ink {
inline const QColor kText{39, 50, 63};
inline const QColor kMuted{104, 116, 130};
inline const QColor kTitle{24, 86, 160};
inline const QColor kAccent{240, 130, 28};
inline const QColor kPanel{245, 249, 254};
inline const QColor kPanelLine{197, 217, 238};
inline const QColor kNote{255, 250, 232};
inline const QColor kNoteLine{236, 200, 120};
} // namespace ink

// Lays text out downwards from a top edge inside one column.
class Flow final {
public:
    Flow(QPainter& painter, int left, int top, int width);

    void Heading(const QString& text);
    void Step(int number, const QString& text);
    void Bullet(const QString& text);
    void Paragraph(const QString& text, const QColor& colour = ink::kText);
    void Gap(int pixels) { top_ += pixels; }
    int Top() const { return top_; }
    void SetTop(int top) { top_ = top; }

private:
    int DrawWrapped(const QString& text, int left, int width, const QFont& font,
                    const QColor& colour);

    QPainter& painter_;
    int left_;
    int top_;
    int width_;
};

// Text inside a rectangle with the given alignment, in one call.
void Text(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& colour,
          int flags = Qt::AlignLeft | Qt::AlignVCenter);

// A rounded panel with a light fill and a thin outline.
void Panel(QPainter& p, const QRectF& r, const QColor& fill, const QColor& line, qreal radius = 6);

// A skinned button face with a caption.
void ButtonFace(QPainter& p, const QRect& r, const Palette& pal, const QString& caption,
                int fontPx);

// A schematic title strip across the top of r, with caption and the three small buttons.
// Returns its height.
int TitleStrip(QPainter& p, const QRect& r, const Palette& pal, const QString& caption, int height,
               int fontPx);

// A red callout number in a circle, used to point from the text to a diagram.
void Callout(QPainter& p, QPointF centre, int number, int diameter = 18);

// The address-book motif of the program icon, drawn into a square of `size` pixels at
// the painter's origin. The geometry is snapped per size so each size stays crisp.
void DrawAddressBook(QPainter& p, int size, const QColor& cover, const QColor& coverDark);

} // namespace imagegen
