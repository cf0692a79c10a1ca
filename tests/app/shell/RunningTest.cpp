/*
 * Drives a program running inside the test process through its exit, splash, about box, tray icon
 * and skin change, and checks which windows survive each step. A plain start brings up the splash
 * and keeps the main window hidden until the splash ends, while a start with "aa" has no splash.
 * Modal dialogs and popup menus are answered by handlers or timers set up before the action that
 * opens them. Tests that expect an object to be deleted hold it in a QPointer, which turns null at
 * that moment. The last test checks a plain calculation and needs no running program.
 */
#include "ShellFixture.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include "app/ProgramExit.h"
#include "app/ProgramWindows.h"
#include "app/SkinChoice.h"
#include "base/Platform.h"
#include "help/AboutWindow.h"
#include "help/HelpWindow.h"
#include "mainwindow/MainWindow.h"
#include "skin/ConfirmWindow.h"
#include "support/Controls.h"
#include "support/ModalHelpers.h"
#include "toolkit/Label.h"
#include "toolkit/MenuStyle.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TransparentLabel.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

using Running = ShellTest;

// A missing button fails the test without a null pointer being used. The assertion leaves only
// this helper, so the calling test carries on after it.
void ClickButton(QWidget* window, const QString& name)
{
    auto* button = window->findChild<tk::PictureButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// Delivers a press alone, with no release, straight to the widget instead of through its native
// window.
void PressLeft(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST_F(Running, CancelledExitKeepsEverything)
{
    HostWindow* host = Start();
    ShowMainWindow();
    HelpWindow::Open();
    // Prepared before the exit is requested, because the question is modal and needs its answer
    // while it is open.
    auto answered = tests::WhenModalShows<skin::ConfirmWindow>(
        [](skin::ConfirmWindow* confirm) { ClickButton(confirm, u"取消按钮"_s); });
    RequestExit();
    Settle();
    EXPECT_TRUE(*answered);
    EXPECT_EQ(HostWindow::Instance(), host);
    ASSERT_NE(MainWindow::Instance(), nullptr);
    EXPECT_TRUE(MainWindow::Instance()->Visible());
    EXPECT_NE(tk::Window::Find<HelpWindow>(), nullptr);
    // The plain start put up the splash, and a cancelled exit must leave that standing as well.
    EXPECT_NE(tk::Window::Find<AboutWindow>(), nullptr);
}

TEST_F(Running, ConfirmedExitDestroysEveryWindowAndEndsTheLoop)
{
    QPointer<HostWindow> host = Start();
    HelpWindow::Open();
    bool loopEnded = false;
    // The flag is set by the deletion of the host object, which is what this test takes as the end
    // of the run.
    QObject::connect(host, &QObject::destroyed, [&] { loopEnded = true; });
    auto answered = tests::WhenModalShows<skin::ConfirmWindow>(
        [](skin::ConfirmWindow* confirm) { ClickButton(confirm, u"确定按钮"_s); });
    RequestExit();
    Settle();
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(loopEnded);
    EXPECT_TRUE(host.isNull());
    EXPECT_EQ(HostWindow::Instance(), nullptr);
    EXPECT_TRUE(tk::Window::All().isEmpty());
}

TEST_F(Running, MainWindowCloseButtonAsksToExit)
{
    HostWindow* host = Start({u"aa"_s});
    auto answered = tests::WhenModalShows<skin::ConfirmWindow>(
        [](skin::ConfirmWindow* confirm) { ClickButton(confirm, u"取消按钮"_s); });
    ClickButton(MainWindow::Instance(), u"关闭按钮"_s);
    Settle();
    EXPECT_TRUE(*answered);
    EXPECT_EQ(HostWindow::Instance(), host);
}

TEST_F(Running, WindowManagerCloseOfTheMainWindowIsItsCloseButton)
{
    struct Case {
        const char* answer;
        bool running;
    };
    // The same close request is answered both ways: cancelling keeps host and window, confirming
    // deletes both.
    for (const Case c : {Case{"取消按钮", true}, Case{"确定按钮", false}}) {
        SCOPED_TRACE(c.answer);
        QPointer<HostWindow> host = Start({u"aa"_s});
        ShowMainWindow();
        // The window may be deleted by the close, so a plain pointer could not be examined
        // afterwards.
        QPointer<MainWindow> window = MainWindow::Instance();
        auto asked = tests::WhenModalShows<skin::ConfirmWindow>([&c](skin::ConfirmWindow* confirm) {
            ClickButton(confirm, QString::fromUtf8(c.answer));
        });
        window->close(); // what Alt+F4 or the window manager's close sends
        Settle();
        EXPECT_TRUE(*asked);
        EXPECT_EQ(!host.isNull(), c.running);
        ASSERT_EQ(!window.isNull(), c.running);
        if (c.running) {
            EXPECT_EQ(MainWindow::Instance(), window.data());
            EXPECT_TRUE(window->Visible());
            // Only the cancelled round still has a host to end. In the confirmed round the exit
            // has already deleted it.
            host->Destroy();
            Settle();
        }
        // Needed in both rounds, since the next one starts the program again in this process.
        ReleaseMainData();
    }
}

TEST_F(Running, SplashClosedEarlyStillShowsTheMainWindow)
{
    Start();
    QPointer<AboutWindow> splash = tk::Window::Find<AboutWindow>();
    ASSERT_FALSE(splash.isNull());
    // No tick has been forced by now, so the main window has to come from the closing of the
    // splash, not from its countdown.
    splash->close();
    Settle();
    EXPECT_TRUE(splash.isNull());
    ASSERT_NE(MainWindow::Instance(), nullptr);
    EXPECT_TRUE(MainWindow::Instance()->Visible());
}

TEST_F(Running, SplashClickedAwayOnceTheAboutBoxWasOpenStillShowsTheMainWindow)
{
    Start();
    QPointer<AboutWindow> splash = tk::Window::Find<AboutWindow>();
    ASSERT_FALSE(splash.isNull());
    // The about box from the tray, opened and clicked away while the splash still shows:
    // from then on a click closes any about window, the splash included.
    auto aboutShown = tests::WhenModalShows<AboutWindow>([](AboutWindow* about) {
        // The click enters through the native window, so it takes the route of a real one and
        // reaches whichever widget lies under the point.
        QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    HostWindow::Instance()->RunMenuItem(u"关于"_s);
    Settle();
    ASSERT_TRUE(*aboutShown);
    ASSERT_FALSE(splash.isNull());
    // Closing the about box must not count as the end of the splash, so the main window is still
    // hidden.
    EXPECT_FALSE(MainWindow::Instance()->Visible());

    QTest::mouseClick(splash->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    Settle();
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(MainWindow::Instance()->Visible());
}

TEST_F(Running, SplashShowsMainWindowOnItsFourthTick)
{
    Start();
    auto* splash = tk::Window::Find<AboutWindow>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->TimerRunning());
    EXPECT_EQ(tests::Named<tk::TransparentLabel>(*splash, u"版本标签")->Caption(), u"3.03"_s);
    QPointer<AboutWindow> alive(splash);

    // No about box was opened in this run, so the press has no effect on the splash. The three
    // ticks below would fail at once if it did.
    PressLeft(splash, QPoint(10, 10)); // the splash cannot be clicked away
    // Ticks 1 to 3 leave the splash up and the main window hidden. The fourth, after the loop,
    // swaps the two.
    for (int tick = 1; tick <= 3; ++tick) {
        splash->Tick();
        Settle();
        ASSERT_FALSE(alive.isNull()) << "tick " << tick;
        EXPECT_FALSE(MainWindow::Instance()->Visible()) << "tick " << tick;
    }
    splash->Tick();
    Settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(MainWindow::Instance()->Visible());
}

TEST_F(Running, AboutFromTheMenuHasNoTimerAndClosesOnAClick)
{
    Start({u"aa"_s});
    bool timerRunning = true;
    bool closedByClick = false;
    QString version;
    auto shown = tests::WhenModalShows<AboutWindow>([&](AboutWindow* about) {
        timerRunning = about->TimerRunning();
        version = tests::Named<tk::TransparentLabel>(*about, u"版本标签")->Caption();
        bool gone = false;
        QObject::connect(about, &tk::Window::willBeDestroyed, [&gone] { gone = true; });
        // A click where the version number is, as the window system delivers it.
        const QPoint onNumber =
            tests::Named<tk::TransparentLabel>(*about, u"版本标签")->geometry().center();
        QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, onNumber);
        // Recorded before the fallback below, so that a box closed by Destroy is not mistaken for
        // one closed by the click.
        closedByClick = gone;
        // If the click did not work, the modal box is ended here. The test then fails on
        // closedByClick instead of waiting for a box that nobody closes.
        if (!gone)
            about->Destroy();
    });
    HostWindow::Instance()->RunMenuItem(u"关于"_s);
    Settle();
    EXPECT_TRUE(*shown);
    EXPECT_TRUE(closedByClick);
    EXPECT_FALSE(timerRunning);
    EXPECT_EQ(version, u"3.03"_s);
    EXPECT_EQ(tk::Window::Find<AboutWindow>(), nullptr);
    // The flag stays set after the box has gone.
    EXPECT_EQ(Program().AboutFromMenu, 1);
    EXPECT_FALSE(MainWindow::Instance()->Visible());
}

TEST_F(Running, TrayLeftClickBringsBackAMinimisedHiddenMainWindow)
{
    HostWindow* host = Start({u"aa"_s});
    MainWindow* window = MainWindow::Instance();
    // A double click has no effect on the hidden window. Only the release of the left button shows
    // it.
    host->OnTrayNotified(tk::tray::LeftDoubleClick);
    EXPECT_FALSE(window->Visible());

    // Both states are set together because the click has to undo both: showing a window that is
    // still minimised would not bring it back.
    window->SetMinimized(true);
    window->SetVisible(false);
    host->OnTrayNotified(tk::tray::LeftUp);
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->IsMinimized());
    // Bringing the window to the front must not leave it pinned above the others.
    EXPECT_FALSE(window->AlwaysOnTop());

    // With no main window the click loads one.
    window->Destroy();
    Settle();
    host->OnTrayNotified(tk::tray::LeftUp);
    ASSERT_NE(MainWindow::Instance(), nullptr);
    EXPECT_TRUE(MainWindow::Instance()->Visible());
}

// Counts the times a widget was hidden.
class HideCounter final : public QObject {
public:
    // The counter only watches and does not own the widget. Qt drops the filter by itself when the
    // counter is destroyed.
    explicit HideCounter(QWidget* widget) { widget->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // Returning false passes the event on, so counting does not change how the widget behaves.
        return false;
    }
};

TEST_F(Running, TrayLeftClickRaisesWithoutHidingOrRecreatingTheWindow)
{
    HostWindow* host = Start({u"aa"_s});
    MainWindow* window = MainWindow::Instance();
    host->OnTrayNotified(tk::tray::LeftUp);
    ASSERT_TRUE(window->Visible());
    // The native window and its id are noted because a raise that changes window flags can hide
    // the widget or create its native window anew. Either would show in the checks below.
    const QWindow* native = window->windowHandle();
    const WId id = window->winId();
    HideCounter counter(window);
    for (int click = 0; click < 3; ++click)
        host->OnTrayNotified(tk::tray::LeftUp);
    EXPECT_EQ(counter.hides, 0);
    EXPECT_EQ(window->windowHandle(), native);
    EXPECT_EQ(window->winId(), id);
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->AlwaysOnTop());
}

TEST_F(Running, WithoutANotificationAreaTheMainWindowStaysReachable)
{
    struct Case {
        bool tray;
        bool shownAtLogin;
        // The minimise button leaves the window minimised on the taskbar, not hidden.
        bool minimisedOnTaskbar;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(c.tray ? "tray" : "no tray");
        // Set before the start, which already depends on it: without a tray the main window is
        // shown even for "aa", as nothing else could bring it up.
        tk::TrayIcon::OverrideAvailable(c.tray);
        HostWindow* host = Start({u"aa"_s});
        MainWindow* window = MainWindow::Instance();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Visible(), c.shownAtLogin);
        EXPECT_EQ(tk::Window::Find<AboutWindow>(), nullptr);

        // In the round with a tray the window is still hidden, so it is shown before its minimise
        // button is tried.
        window->SetVisible(true);
        ClickButton(window, u"最小化按钮"_s);
        // With a tray the button hides the window and does not minimise it. Without one the window
        // is minimised and still counts as visible.
        EXPECT_EQ(window->IsMinimized(), c.minimisedOnTaskbar);
        EXPECT_EQ(window->Visible(), c.minimisedOnTaskbar);
        host->Destroy();
        Settle();
        ReleaseMainData();
    }
}

TEST_F(Running, TrayMenuHoldsItsItemsAndRunsTheChosenOne)
{
    HostWindow* host = Start({u"aa"_s});
    // The comparison covers order and separators, which are listed as "-". The entries of a
    // submenu are not part of the outer list.
    EXPECT_EQ(host->菜单->ItemNames(), (QStringList{u"查询窗口"_s, u"-"_s, u"退出登录"_s, u"-"_s,
                                                    u"帮助说明"_s, u"-"_s, u"退出"_s}));
    ASSERT_NE(host->菜单->SubMenu(u"帮助说明"_s), nullptr);
    EXPECT_EQ(host->菜单->SubMenu(u"帮助说明"_s)->ItemNames(), (QStringList{u"帮助"_s, u"关于"_s}));
    EXPECT_EQ(host->菜单->Style(), tests::Named<tk::MenuStyle>(*host, u"超级菜单1"));

    // A right click pops the menu up: a dismissed menu runs nothing, a chosen item its action.
    QTimer::singleShot(50, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    host->OnTrayNotified(tk::tray::RightUp);
    Settle();
    EXPECT_EQ(HostWindow::Instance(), host);

    QTimer::singleShot(50, [host] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Making the item active and pressing Return chooses it as a keyboard user would, so
            // the menu's own handling is tested too.
            popup->setActiveAction(host->菜单->Item(u"退出"_s));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    auto asked = tests::WhenModalShows<skin::ConfirmWindow>(
        [](skin::ConfirmWindow* confirm) { ClickButton(confirm, u"取消按钮"_s); });
    host->OnTrayNotified(tk::tray::RightUp);
    Settle();
    EXPECT_TRUE(*asked);
    // The exit item was chosen but its question was cancelled, so the same host must still be
    // there.
    EXPECT_EQ(HostWindow::Instance(), host);

    host->RunMenuItem(u"帮助"_s);
    EXPECT_NE(tk::Window::Find<HelpWindow>(), nullptr);
    // Logging out while logged out changes nothing.
    host->RunMenuItem(u"退出登录"_s);
    EXPECT_EQ(Program().LoggedIn, 0);
}

TEST_F(Running, ExitFromTheTrayMenuWaitsUntilTheTrayHasHandledItsClick)
{
    QPointer<HostWindow> host = Start({u"aa"_s});
    // The tray's notification comes from inside the icon's own mouse handling: while it is
    // being delivered the icon must still stand, or its handler returns into a deleted widget.
    bool trayStoodThroughTheNotification = false;
    // Qt calls slots in the order of their connection. This one is added after the start, so it
    // runs after those connected during it and sees what their handling left behind.
    QObject::connect(&host->Tray(), &tk::TrayIcon::notified, [&] {
        trayStoodThroughTheNotification =
            host && HostWindow::Instance() == host.data() && host->Tray().IsShown();
    });
    QTimer::singleShot(50, [host] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            popup->setActiveAction(host->菜单->Item(u"退出"_s));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    auto asked = tests::WhenModalShows<skin::ConfirmWindow>(
        [](skin::ConfirmWindow* confirm) { ClickButton(confirm, u"确定按钮"_s); });
    // The signal itself is emitted, not the handler called, because the test is about the state
    // while the notification is being delivered.
    Q_EMIT host->Tray().notified(tk::tray::RightUp);
    // Checked before Settle, after which the confirmed exit has deleted the host and its tray.
    EXPECT_TRUE(trayStoodThroughTheNotification);
    Settle();
    EXPECT_TRUE(*asked);
    EXPECT_TRUE(host.isNull());
}

TEST_F(Running, SkinChoiceStoresLoadsAndRepaints)
{
    Start({u"aa"_s});
    HelpWindow* help = HelpWindow::Open();
    // An independent copy of the pixels, so that loading another skin cannot alter the picture to
    // compare with.
    const QPixmap orangeClose = tests::Named<tk::PictureButton>(*help, u"关闭按钮")
                                    ->Picture(tk::ButtonState::Normal)
                                    .copy();
    // The help window is already open, so this also shows that existing windows get the new
    // pictures.
    ChooseSkin(u"蓝色"_s);
    EXPECT_EQ(Setting("pf", "pfys"), u"蓝色"_s);
    EXPECT_EQ(Program().SkinName, u"蓝色"_s);
    EXPECT_EQ(Program().SkinFilePath, RunPath(u"Skin/blue.hskn"_s));
    // Compared as images, since QPixmap has no comparison by content.
    EXPECT_NE(tests::Named<tk::PictureButton>(*help, u"关闭按钮")
                  ->Picture(tk::ButtonState::Normal)
                  .toImage(),
              orangeClose.toImage());
    EXPECT_EQ(MainWindow::Instance()->CurrentPanel(), u"查看"_s);

    // A skin file that is gone keeps the pictures of the previous skin.
    const QImage blueClose = tests::Named<tk::PictureButton>(*help, u"关闭按钮")
                                 ->Picture(tk::ButtonState::Normal)
                                 .toImage();
    ASSERT_TRUE(QFile::remove(RunPath(u"Skin/orange.hskn"_s)));
    ChooseSkin(u"橙色"_s);
    // The chosen name changes even though its file could not be loaded, so name and pictures
    // differ from here on.
    EXPECT_EQ(Program().SkinName, u"橙色"_s);
    EXPECT_EQ(tests::Named<tk::PictureButton>(*help, u"关闭按钮")
                  ->Picture(tk::ButtonState::Normal)
                  .toImage(),
              blueClose);
}

// The height is the distance from the bottom of the available area to the bottom of the screen.
// With a panel of 28 at the top and 732 available, the area ends at 760, and 800 - 760 = 40. An
// empty area gives 0, not the whole screen height.
TEST(TaskbarHeight, IsTheStripBelowTheAvailableArea)
{
    struct Case {
        QRect available;
        int height;
    };
    const QRect screen(0, 0, 1280, 800);
    const Case cases[] = {
        {QRect(0, 0, 1280, 800), 0},
        {QRect(0, 0, 1280, 760), 40},
        {QRect(0, 28, 1280, 772), 0},  // a panel at the top only
        {QRect(0, 28, 1280, 732), 40}, // panels at the top and the bottom
        {QRect(48, 0, 1232, 800), 0},  // a panel at the side
        {QRect(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BottomStripHeight(screen, c.available), c.height);
}

} // namespace
} // namespace shelltest
