#include "skin/MessageLayout.h"

#include "base/Gbk.h"

namespace skin {

int MessageLabelWidth(const QString& text)
{
    return 6 * gbk::ByteLength(text);
}

int CentredLeft(int outerWidth, int innerWidth)
{
    return static_cast<int>((outerWidth - innerWidth) / 2.0);
}

} // namespace skin
