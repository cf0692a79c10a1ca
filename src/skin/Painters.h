#pragma once

// The program's painter instances, one per skinned window (an instance remembers the size
// of the window it framed last, so windows must not share one). They live for the whole run.

#include "skin/SkinPainter.h"

namespace skin {

SkinPainter& ConfirmPainter(); // ConfirmWindow
SkinPainter& MainPainter();    // MainWindow
SkinPainter& MenuPainter();    // HostWindow's pop-up menu
SkinPainter& MessagePainter(); // MessageWindow
SkinPainter& CardPainter();    // ContactCardWindow
SkinPainter& QueryPainter();   // QueryWindow
SkinPainter& HelpPainter();    // HelpWindow

} // namespace skin
