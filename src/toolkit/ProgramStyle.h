#pragma once

// The look every window of the program shares, over Qt's Fusion style: drop-down lists
// open below their box (as on Windows, not over it with the current item aligned), and
// scroll bars are drawn flat in the colours of the window they sit in — its background for
// the track, its selection colour for the thumb — so they fit whichever skin painted it.

#include <QProxyStyle>

class QStyleOptionSlider;

namespace tk {

class ProgramStyle final : public QProxyStyle {
    Q_OBJECT

public:
    ProgramStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    void DrawScrollBar(const QStyleOptionSlider& bar, QPainter& painter,
                       const QWidget* widget) const;
};

// Makes ProgramStyle the application's style; once, before the first window.
void ApplyApplicationStyle();

} // namespace tk
