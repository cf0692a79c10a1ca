#include "app/HostWindow.h"

#include "ui_HostWindow.h"

#include "access/MainLogin.h"
#include "app/ProgramExit.h"
#include "app/ProgramWindows.h"
#include "base/ProgramState.h"
#include "base/StaleTemporaryFiles.h"
#include "help/AboutWindow.h"
#include "help/BuiltinImages.h"
#include "help/HelpWindow.h"
#include "maintenance/ExcelExchangeFlows.h"
#include "skin/SkinFile.h"
#include "skin/SkinPainter.h"
#include "skin/WindowOrder.h"
#include "skin/WindowUserMessages.h"
#include "store/UpgradeSchema.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Runs a task at the event-loop turn after the widget's first paint, or once the widget is
// gone unpainted.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> task)
        : QObject(widget), task_(std::move(task))
    {
        widget->installEventFilter(this);
    }
    ~AfterFirstPaint() override { Post(); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Post();
            deleteLater();
        }
        return false;
    }

private:
    void Post()
    {
        if (task_)
            QTimer::singleShot(0, qApp, std::exchange(task_, nullptr));
    }
    std::function<void()> task_;
};

// The damage check of the database once `splash` (or, without one, the start) has shown.
void CheckForDamageOnceShown(QWidget* splash)
{
    auto check = [] {
        CheckForDamage(Program().DataFilePath, Program().DatabasePassword, skin::WindowMessages());
    };
    if (splash != nullptr)
        new AfterFirstPaint(splash, check);
    else
        QTimer::singleShot(0, qApp, check);
}

HostWindow* live = nullptr;

} // namespace

skin::SkinPainter& HostWindow::MenuPainter()
{
    static skin::SkinPainter painter;
    return painter;
}

HostWindow::HostWindow(StartOptions options, QWidget* parent)
    : tk::Window(parent), ui_(std::make_unique<Ui::HostWindow>()), options_(std::move(options))
{
    ui_->setupUi(this);
    FollowSkinChanges(order::RepaintTrayMenu);
    setGeometry(50, 50, 170, 104);
    live = this;
    Program().RunDirectory = options_.runDirectory;
    BuildMenu();
    connect(&tray_, &tk::TrayIcon::notified, this, &HostWindow::OnTrayNotified);
    connect(&guard_, &SingleInstanceGuard::showRequested, this, [] { ShowMainWindowOnRequest(); });
    // A file opened with the program while it runs: asked about now, or after the login.
    connect(&guard_, &SingleInstanceGuard::openRequested, this,
            [](const QString& path) { OfferFileImport(path); });
    connect(this, &tk::Window::willBeDestroyed, this, [this] {
        tray_.Hide();
        DestroyProgramWindows();
    });
}

void HostWindow::RepaintSkin()
{
    MenuPainter().PaintMenu(*this);
}

HostWindow::~HostWindow()
{
    if (live == this)
        live = nullptr;
}

HostWindow* HostWindow::Instance()
{
    return live;
}

void HostWindow::BuildMenu()
{
    菜单 = new tk::PopupMenu(this);
    菜单->setObjectName(u"菜单"_s);
    菜单->AddItem(u"查询窗口"_s);
    菜单->AddItem(u"-"_s);
    菜单->AddItem(u"退出登录"_s);
    菜单->AddItem(u"-"_s);
    tk::PopupMenu* help = 菜单->AddSubMenu(u"帮助说明"_s);
    help->AddItem(u"帮助"_s);
    help->AddItem(u"关于"_s);
    菜单->AddItem(u"-"_s);
    菜单->AddItem(u"退出"_s);
    菜单->SetMenuStyle(ui_->超级菜单1);
}

void HostWindow::OnCreated()
{
    ProgramState& program = Program();

    // A file named on the command line that is not there is passed over; a terminal user
    // is told.
    if (const QString missing = MissingFilesText(options_.arguments); !missing.isEmpty())
        std::fputs(missing.toUtf8().constData(), stderr);

    // Only one copy per user and session: a second one hands over to the first and ends.
    if (!guard_.TryBecomeFirst(options_.instanceName)) {
        handedOver_ = true;
        HandOverToRunningCopy(options_.instanceName, ImportableArguments(options_.arguments));
        return;
    }
    // What a copy killed mid-write left behind.
    RemoveStaleTemporaryFiles(program.RunDirectory);

    // Arguments and version.
    program.Arguments = options_.arguments;
    program.ProgramVersion = ProgramVersionText;

    // Product key, skin files, the skin.
    RefreshProductKeyAndSkinFiles();
    ChooseStartSkin();
    LoadStartSkin();

    // The database: created, opened and upgraded; failures have shown their message.
    SetDataFileValues();
    // The damage check of a file that needs no upgrade waits until the program shows: it
    // reads the whole file, a large part of the start before the splash otherwise.
    const UpgradeOutcome opened = UpgradeSchema(skin::WindowMessages(), /*checkLater=*/true);
    // A read-only file opens and reads, but every change to it would fail: say so up front.
    if (opened != UpgradeOutcome::OpenFailed && DataFileIsReadOnly())
        skin::WindowMessages().ShowMessage(ReadOnlyDataFileMessage());

    // Search modes, start at login, the quick-query window at start.
    ReadStartUpSettings();

    // The main window, hidden until the splash ends; a start at login shows neither,
    // unless the desktop has no notification area: a hidden window would leave the user
    // nothing to reach the program by.
    LoadMainWindow(false);
    if (!IsStartedAtLogin(program.Arguments))
        OpenSplash();
    else if (!tk::TrayIcon::Available())
        ShowMainWindow();

    // The quick-query window, when the settings ask for it at start.
    if (program.ShowQueryAtStart)
        OpenQueryWindow();

    // The tray icon.
    InstallTrayIcon();

    if (opened == UpgradeOutcome::UpToDate)
        CheckForDamageOnceShown(tk::Window::Find<AboutWindow>());

    // Files the program was started with (a double-click on a .vcf): asked about after
    // the login.
    for (const QString& file : ImportableArguments(program.Arguments))
        OfferFileImport(file);
}

void HostWindow::InstallTrayIcon()
{
    tray_.SetIcon(images::ProgramIcon());
    tray_.SetTip(u"岚舟通讯录"_s);
    tray_.Show();
}

void HostWindow::OnTrayNotified(int kind)
{
    switch (kind) {
    case tk::tray::LeftUp:
        ShowMainWindow();
        break;
    case tk::tray::RightUp: {
        const QString chosen = 菜单->PopupAtMouse();
        // The notification arrives from inside the tray icon's own mouse handling, and an
        // item may remove that icon ("退出" does): the item runs once that handling is over.
        if (!chosen.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, chosen] { RunMenuItem(chosen); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
}

void HostWindow::RunMenuItem(const QString& name)
{
    if (name == u"查询窗口")
        OpenQueryWindow();
    else if (name == u"退出登录")
        Logout();
    else if (name == u"帮助")
        HelpWindow::Open();
    else if (name == u"关于")
        OpenAboutFromMenu();
    else if (name == u"退出")
        RequestExit();
}
