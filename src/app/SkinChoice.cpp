#include "app/SkinChoice.h"

#include "app/HostWindow.h"
#include "app/StartUp.h"
#include "base/ProgramState.h"
#include "base/Settings.h"
#include "contacts/MainWindow.h"
#include "contacts/MainWindowPaint.h"
#include "help/HelpWindow.h"
#include "skin/MessageBoxes.h"
#include "skin/Painters.h"
#include "skin/SkinFile.h"

using namespace Qt::StringLiterals;

void ChooseSkin(const QString& colourName)
{
    WriteSetting(u"pf"_s, u"pfys"_s, colourName);
    Program().SkinName = colourName;
    Program().SkinFilePath = SkinFileForColour(colourName);
    // A skin that does not load leaves the previous one in the table to paint with.
    skin::LoadSkin(Program().SkinFilePath, skin::SkinVersionText());

    PaintHostMenu();
    PaintMainWindow();
    skin::RepaintOpenMessageWindows();
    if (HelpWindow* help = tk::Window::Find<HelpWindow>())
        help->Paint();
    SwitchPanel(u"查看"_s);
}

void PaintHostMenu()
{
    if (HostWindow* host = HostWindow::Instance())
        skin::MenuPainter().PaintMenu(*host);
}
