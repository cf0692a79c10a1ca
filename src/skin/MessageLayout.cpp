#include "skin/MessageLayout.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/Gbk.h"

namespace skin {

int MessageLabelWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    int measured = 0;
    for (const QString& line : text.split(u'\n')) {
        if (line.isEmpty())
            continue;
        // Rounded up, so the line layout never finds the line a fraction too wide.
        measured = std::max(measured, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
    }
    return std::max(6 * gbk::ByteLength(text), measured);
}

int CentredLeft(int outerWidth, int innerWidth)
{
    return static_cast<int>((outerWidth - innerWidth) / 2.0);
}

} // namespace skin
