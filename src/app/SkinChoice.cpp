#include "app/SkinChoice.h"

#include <QList>
#include <QPointer>

#include "app/HostWindow.h"
#include "app/StartUp.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "mainwindow/MainWindow.h"
#include "skin/SkinFile.h"

using namespace Qt::StringLiterals;

void ChooseSkin(const QString& colourName)
{
    settings::SkinColour.Write(colourName);
    Program().SkinName = colourName;
    Program().SkinFilePath = SkinFileForColour(colourName);
    // A skin that does not load leaves the previous one in the table to paint with.
    skin::LoadSkin(Program().SkinFilePath, skin::SkinVersionText());

    // The tray menu, the main window, the message windows and the other windows, each in
    // the place it took when it joined.
    QList<QPointer<tk::Window>> windows;
    for (tk::Window* window : tk::Window::SkinFollowers())
        windows.append(window);
    for (const QPointer<tk::Window>& window : windows)
        if (window)
            window->RepaintSkin();
    SwitchPanel(u"查看"_s);
}
