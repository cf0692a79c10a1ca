/*
 * Ends the program in two stages: a confirmed exit destroys HostWindow, whose willBeDestroyed
 * handler then calls DestroyProgramWindows for the rest.
 */
#include "app/ProgramExit.h"

#include <QList>
#include <QPointer>

#include "app/HostWindow.h"
#include "skin/MessageBoxes.h"

using namespace Qt::StringLiterals;

void RequestExit()
{
    if (!skin::AskConfirm(u"是否要关闭岚舟通讯录？"_s))
        return;
    if (HostWindow* host = HostWindow::Instance())
        host->Destroy();
}

void DestroyProgramWindows()
{
    // Guarded: destroying one window may take another with it.
    QList<QPointer<tk::Window>> windows;
    // Copied first, so the destroying loop does not walk ShutdownOrder while windows disappear.
    for (tk::Window* window : tk::Window::ShutdownOrder())
        windows.append(window);
    for (const QPointer<tk::Window>& window : windows)
        if (window)
            window->Destroy();
}
