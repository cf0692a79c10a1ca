#include "app/ProgramWindows.h"

#include "access/MainLogin.h"
#include "app/HostWindow.h"
#include "app/ProgramExit.h"
#include "app/SkinChoice.h"
#include "base/ProgramState.h"
#include "help/AboutWindow.h"
#include "help/HelpWindow.h"
#include "maintenance/ExcelExchangeFlows.h"
#include "maintenance/MaintenanceFlows.h"
#include "mainwindow/ContactEditor.h"
#include "mainwindow/MainWindow.h"
#include "search/MainSearch.h"
#include "search/QueryWindow.h"
#include "sync/SyncFlows.h"

using namespace Qt::StringLiterals;

MainWindow& LoadMainWindow(bool visible)
{
    auto* window = new MainWindow;
    QObject::connect(window, &MainWindow::requestExit, window, [] { RequestExit(); });
    QObject::connect(window, &MainWindow::helpRequested, window, [] { HelpWindow::Open(); });
    QObject::connect(window, &MainWindow::quickQueryRequested, window, [] { OpenQueryWindow(); });
    QObject::connect(window, &MainWindow::skinChosen, window,
                     [](const QString& colourName) { ChooseSkin(colourName); });
    AttachAccess(*window);
    AttachSearch(*window);
    AttachContactEditor(*window);
    AttachMaintenance(*window);
    AttachExcelExchange(*window);
    AttachSync(
        *window,
        [](const QString& progress) {
            if (HostWindow* host = HostWindow::Instance())
                host->Tray().SetTip(progress.isEmpty() ? u"岚舟通讯录"_s
                                                       : u"岚舟通讯录\n"_s + progress);
        },
        [](const QString& notice) {
            if (HostWindow* host = HostWindow::Instance())
                host->Tray().Notify(u"岚舟通讯录"_s, notice);
        });
    // The window manager's close is the close button: the exit question, not a closed
    // window behind a program that keeps running.
    window->SetCloseRequestHandler([] { RequestExit(); });
    window->LoadModeless(visible);
    return *window;
}

void ShowMainWindow()
{
    MainWindow* window = MainWindow::Instance();
    if (window == nullptr) {
        LoadMainWindow(true);
        return;
    }
    window->SetVisible(true);
    window->SetMinimized(false);
    window->SetVisible(true);
    // In front of every other window without staying there. Toggling the stay-on-top flag
    // would do it too, but re-creates the native window each time (a flicker and a new
    // window id), so raise and activate it as its shown handler does.
    window->raise();
    window->activateWindow();
}

void ShowMainWindowOnRequest()
{
    // As the tray's click does: a window minimised on the taskbar (no tray) comes back too,
    // since starting the program again is how a user without a tray looks for it.
    if (MainWindow::Instance() != nullptr)
        ShowMainWindow();
}

void OpenSplash()
{
    auto* splash = new AboutWindow;
    QObject::connect(splash, &AboutWindow::splashEnded, splash, [] {
        MainWindow* window = MainWindow::Instance();
        if (window == nullptr)
            return;
        // What the user types into the quick-query strip meanwhile stays there.
        QueryWindow* query = QueryWindow::Instance();
        if (query == nullptr || !query->TypingInto()) {
            window->SetVisible(true);
            return;
        }
        window->ShowWithoutActivating();
        // A window manager that gives a new window the keyboard all the same hands it back.
        query->activateWindow();
    });
    splash->LoadModeless();
}

void OpenAboutFromMenu()
{
    Program().AboutFromMenu = true;
    (new AboutWindow)->LoadModal();
}

void OpenQueryWindow()
{
    QueryWindow::Open();
}
