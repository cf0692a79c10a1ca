/*
 * A proxy over Fusion that changes one style hint and paints scroll bars itself, leaving the rest
 * to the base style. drawComplexControl picks out scroll bars and passes them to DrawScrollBar,
 * which derives its colours from the option's palette through ColoursOf and paints track, arrows
 * and thumb in that order. Nothing is cached, so a changed palette shows at the next repaint.
 */
#include "toolkit/ProgramStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyleFactory>
#include <QStyleOption>

namespace tk {

namespace {

struct ScrollColours {
    QColor track, thumb, thumbHot, thumbPressed, edge, arrow;
};

// Everything follows from two colours of the window, so a skin that sets its background
// and selection colours gets scroll bars of its own hue.
ScrollColours ColoursOf(const QPalette& palette, bool enabled)
{
    // The Active group is read whatever state the window is in, so the thumb keeps its hue when
    // the window loses the focus.
    const QColor selection = palette.color(QPalette::Active, QPalette::Highlight);
    ScrollColours c;
    c.track = palette.color(QPalette::Window).darker(104);
    c.thumb = selection;
    // darker(n) divides the colour's HSV value by n/100: with 120, a value of 240 becomes 200.
    c.thumbHot = selection.darker(108);
    c.thumbPressed = selection.darker(120);
    c.edge = selection.darker(140);
    c.arrow = enabled ? selection.darker(190) : c.track.darker(130);
    return c;
}

// The triangle is 7 wide and 4 deep around the centre of the box. For an up arrow in a 16 by 16
// box at the origin the centre is (8, 8), the base runs from x 4.5 to 11.5 at y 10, and the tip is
// at y 6.
void DrawArrow(QPainter& painter, const QRect& box, Qt::ArrowType direction, const QColor& colour)
{
    const QPointF m = QRectF(box).center();
    const qreal half = 3.5;
    const qreal depth = 2.0;
    QPolygonF arrow;
    switch (direction) {
    case Qt::UpArrow:
        arrow << QPointF(m.x() - half, m.y() + depth) << QPointF(m.x() + half, m.y() + depth)
              << QPointF(m.x(), m.y() - depth);
        break;
    case Qt::DownArrow:
        arrow << QPointF(m.x() - half, m.y() - depth) << QPointF(m.x() + half, m.y() - depth)
              << QPointF(m.x(), m.y() + depth);
        break;
    case Qt::LeftArrow:
        arrow << QPointF(m.x() + depth, m.y() - half) << QPointF(m.x() + depth, m.y() + half)
              << QPointF(m.x() - depth, m.y());
        break;
    default:
        arrow << QPointF(m.x() - depth, m.y() - half) << QPointF(m.x() - depth, m.y() + half)
              << QPointF(m.x() + depth, m.y());
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(arrow);
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here.
ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        // The cast gives null when the option is not a slider option; the base style then draws
        // the control.
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawScrollBar(*bar, *painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ProgramStyle::DrawScrollBar(const QStyleOptionSlider& bar, QPainter& painter,
                                 const QWidget* widget) const
{
    // A range with nothing to scroll, such as 0 to 0, counts as disabled: pale arrows and no
    // thumb.
    const bool enabled = (bar.state & State_Enabled) && bar.maximum > bar.minimum;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const ScrollColours c = ColoursOf(bar.palette, enabled);
    const bool sunken = bar.state & State_Sunken;

    painter.save();
    painter.fillRect(bar.rect, c.track);

    struct Line {
        SubControl part;
        Qt::ArrowType arrow;
    };
    const Line lines[] = {
        {SC_ScrollBarSubLine, horizontal ? Qt::LeftArrow : Qt::UpArrow},
        {SC_ScrollBarAddLine, horizontal ? Qt::RightArrow : Qt::DownArrow},
    };
    for (const Line& line : lines) {
        // The geometry comes from the base style; only the painting differs.
        const QRect box = subControlRect(CC_ScrollBar, &bar, line.part, widget);
        if (box.isEmpty())
            continue;
        // State_Sunken belongs to the whole bar, so it is combined with the active part: pressing
        // an arrow does not darken the thumb.
        if (enabled && (bar.activeSubControls & line.part))
            painter.fillRect(box, sunken ? c.thumbPressed : c.thumb);
        painter.setRenderHint(QPainter::Antialiasing, true);
        DrawArrow(painter, box, line.arrow, c.arrow);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    const QRect slider = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    if (enabled && !slider.isEmpty()) {
        const bool active = bar.activeSubControls & SC_ScrollBarSlider;
        const QColor fill = active ? (sunken ? c.thumbPressed : c.thumbHot) : c.thumb;
        // The thumb is inset more across the bar than along it: a vertical slider 14 wide gives a
        // thumb 7 wide. The half pixels centre the 1-pixel edge on whole pixels.
        const QRectF thumb = horizontal ? QRectF(slider).adjusted(1.5, 3.5, -1.5, -3.5)
                                        : QRectF(slider).adjusted(3.5, 1.5, -3.5, -1.5);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(c.edge, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(thumb, 3, 3);
    }
    painter.restore();
}

void ApplyApplicationStyle()
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new ProgramStyle);
}

} // namespace tk
