#include "skin/MessageLayout.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "base/Gbk.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"

namespace skin {

namespace {

// Rounded up, so the label's own line layout never finds the line a fraction too wide.
int LineWidth(const QString& line, const QFontMetricsF& metrics)
{
    return std::max(6 * gbk::ByteLength(line),
                    static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
}

// The lines one paragraph takes at `width` in one wrap mode.
QStringList WrapParagraph(const QString& paragraph, const QFont& font, int width,
                          QTextOption::WrapMode mode)
{
    if (paragraph.isEmpty())
        return {QString()};
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        // The space a line was broken at stays behind.
        while (text.size() > 1 && text.back().isSpace())
            text.chop(1);
        lines << text;
    }
    layout.endLayout();
    return lines;
}

} // namespace

MessageFit FitMessage(const QString& text, const QFont& font, int maxWidth, int maxHeight)
{
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    int natural = 0;
    for (const QString& paragraph : paragraphs)
        natural = std::max(natural, LineWidth(paragraph, metrics));

    MessageFit fit;
    fit.width = std::min(natural, std::max(0, maxWidth));
    QStringList lines;
    bool wrapped = false;
    for (const QString& paragraph : paragraphs) {
        if (LineWidth(paragraph, metrics) <= fit.width) {
            lines << paragraph;
            continue;
        }
        // Between words, keeping the line-break rules of Chinese text; but a run that
        // cannot break (a file name) would start a line of its own below a short one, and
        // breaking it where the line ends takes fewer lines.
        QStringList parts =
            WrapParagraph(paragraph, font, fit.width, QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QStringList filled =
            WrapParagraph(paragraph, font, fit.width, QTextOption::WrapAnywhere);
        if (filled.size() < parts.size())
            parts = filled;
        wrapped = wrapped || parts.size() > 1;
        lines << parts;
    }
    const int spacing = static_cast<int>(std::ceil(metrics.lineSpacing()));
    const int most = std::max(1, spacing > 0 ? maxHeight / spacing : 1);
    if (lines.size() > most) {
        lines = lines.mid(0, most);
        QString& last = lines.back();
        while (!last.isEmpty() && LineWidth(last + u'…', metrics) > fit.width)
            last.chop(1);
        last += u'…';
        wrapped = true;
    }
    fit.text = wrapped ? lines.join(u'\n') : text;
    fit.lines = static_cast<int>(lines.size());
    fit.height = fit.lines * spacing;
    return fit;
}

void LayOutMessage(tk::Window& window, tk::TransparentLabel& label, const QString& text)
{
    // Room the screen leaves for the text: the margins beside it, the frame and the buttons
    // (what the window has besides the label) around it.
    const int roomWidth = tk::Window::ScreenWidth() - 2 * MessageTextMargin;
    const int roomHeight = tk::Window::ScreenHeight() - (window.Height() - label.Height());
    const MessageFit fit = FitMessage(text, label.font(), std::min(MessageTextMaxWidth, roomWidth),
                                      std::max(label.Height(), roomHeight));
    label.SetCaption(fit.text);
    label.SetWidth(fit.width);
    window.SetWidth(std::max(window.Width(), fit.width + 2 * MessageTextMargin));
    label.SetLeft(CentredLeft(window.Width(), label.Width()));

    const int grow = fit.height - label.Height();
    if (grow <= 0)
        return;
    const int below = label.Top() + label.Height();
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->y() >= below)
            child->move(child->x(), child->y() + grow);
    label.SetHeight(fit.height);
    window.SetHeight(window.Height() + grow);
}

int CentredLeft(int outerWidth, int innerWidth)
{
    return static_cast<int>((outerWidth - innerWidth) / 2.0);
}

} // namespace skin
