#include "app/ProgramExit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

#include "app/HostWindow.h"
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

int BottomStripHeight(const QRect& geometry, const QRect& available)
{
    if (!geometry.isValid() || !available.isValid())
        return 0;
    return std::max(0, geometry.bottom() - available.bottom());
}

int TaskbarHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    return BottomStripHeight(screen->geometry(), screen->availableGeometry());
}
