/*
 * Keeps each painter as a static inside its own function, so it is built at the first call and
 * every later call returns the same object by reference, with whatever it remembers intact.
 */
#include "skin/Painters.h"

namespace skin {

SkinPainter& ConfirmPainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& MainPainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& MenuPainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& MessagePainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& CardPainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& QueryPainter()
{
    static SkinPainter painter;
    return painter;
}

SkinPainter& HelpPainter()
{
    static SkinPainter painter;
    return painter;
}

} // namespace skin
