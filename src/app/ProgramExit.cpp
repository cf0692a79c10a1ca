#include "app/ProgramExit.h"

#include "app/HostWindow.h"
#include "base/Platform.h"
#include "contacts/MainWindow.h"
#include "help/AboutWindow.h"
#include "help/HelpWindow.h"
#include "skin/MessageBoxes.h"

using namespace Qt::StringLiterals;

namespace {

template <class W> void DestroyIfOpen()
{
    if (W* window = tk::Window::Find<W>())
        window->Destroy();
}

} // namespace

void RequestExit()
{
    if (!skin::AskConfirm(u"是否要关闭岚舟通讯录？"_s))
        return;
    if (HostWindow* host = HostWindow::Instance())
        host->Destroy();
}

void DestroyProgramWindows()
{
    DestroyIfOpen<MainWindow>();
    DestroyIfOpen<HelpWindow>();
    DestroyIfOpen<AboutWindow>();
}
