/*
 * Builds the interface font from a fixed family list, sized in pixels, and installs its default
 * form for the whole application.
 */
#include "toolkit/Fonts.h"

#include <QApplication>
#include <QStringList>

namespace tk {

QFont UiFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void ApplyApplicationFont()
{
    QApplication::setFont(UiFont());
}

} // namespace tk
