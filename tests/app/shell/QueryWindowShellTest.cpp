/*
 * Starts the program inside the test process under different settings and start arguments, then
 * checks when the query window exists, whether it keeps the keyboard and how it goes away. The
 * cxck setting is written before each start, because the start is what acts on it. Tests that loop
 * over cases destroy the host and release the main data themselves, so that each round begins
 * without windows or data of the previous one. Dialogs are answered by handlers set up before the
 * call that leads to them.
 */
#include "app/shell/ShellFixture.h"

#include <QAbstractButton>
#include <QTest>

#include "app/ProgramExit.h"
#include "help/AboutWindow.h"
#include "mainwindow/MainWindow.h"
#include "search/QueryWindow.h"
#include "skin/ConfirmWindow.h"
#include "support/Controls.h"
#include "support/ModalHelpers.h"
#include "toolkit/EditBox.h"
#include "toolkit/PictureButton.h"

using namespace Qt::StringLiterals;

namespace {

using shelltest::Settle;

class QueryWindowShell : public shelltest::ShellTest {};

TEST_F(QueryWindowShell, StartUpOpensItWhenTheSettingSaysSo)
{
    const struct {
        QString cxck;
        QStringList arguments;
        bool opened;
    } cases[] = {
        {QString(), {}, true},     // first start: cxck becomes 1
        {u"1"_s, {u"aa"_s}, true}, // a start at login shows it as well
        {u"0"_s, {u"aa"_s}, false},
    };
    for (const auto& c : cases) {
        WriteSetting(u"txl"_s, u"cxck"_s, c.cxck);
        HostWindow* host = Start(c.arguments);
        QueryWindow* query = QueryWindow::Instance();
        EXPECT_EQ(query != nullptr, c.opened) << c.cxck.toStdString();
        if (query) {
            EXPECT_TRUE(query->Visible());
            EXPECT_EQ(query->Height(), QueryWindow::StripHeight);
        }
        // The next round starts the program again in the same process, so the host goes first,
        // then pending work is settled, then the shared data is released.
        host->Destroy();
        Settle();
        ReleaseMainData();
        EXPECT_EQ(QueryWindow::Instance(), nullptr);
    }
}

TEST_F(QueryWindowShell, TypingIntoTheStripSurvivesTheEndOfTheSplash)
{
    WriteSetting(u"txl"_s, u"cxck"_s, u"1"_s);
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed into the strip" : "nothing typed");
        HostWindow* host = Start();
        QueryWindow* query = QueryWindow::Instance();
        auto* splash = tk::Window::Find<AboutWindow>();
        ASSERT_NE(query, nullptr);
        ASSERT_NE(splash, nullptr);
        // Key events and focus mean little until the window is active, so typing waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(query));
        auto* box = tests::Named<tk::EditBox>(*query, u"查询框");
        if (typed) {
            box->SetFocus();
            QTest::keyClicks(box->Editor(), u"90"_s);
        }

        // The main window appears on the splash's fourth tick. Calling Tick by hand gets there
        // without waiting for the timer.
        for (int tick = 0; tick < 4; ++tick)
            splash->Tick();
        Settle();
        MainWindow* main = MainWindow::Instance();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->Visible());
        // Without typing, the main window takes over activation as it appears. After typing, the
        // query window has to keep it.
        EXPECT_EQ(QApplication::activeWindow(), typed ? static_cast<QWidget*>(query) : main);
        if (typed) {
            // These keys go to whatever has the focus, not to the box by name. "90" followed by
            // "79" reads "9079" only if the focus never left the box.
            QTest::keyClicks(QApplication::focusWidget(), u"79"_s);
            EXPECT_EQ(box->Text(), u"9079"_s);
        }
        host->Destroy();
        Settle();
        ReleaseMainData();
    }
}

TEST_F(QueryWindowShell, TrayItemAndTitleButtonOpenTheOneWindow)
{
    WriteSetting(u"txl"_s, u"cxck"_s, u"0"_s);
    HostWindow* host = Start({u"aa"_s});
    ASSERT_EQ(QueryWindow::Instance(), nullptr);
    host->RunMenuItem(u"查询窗口"_s);
    QueryWindow* opened = QueryWindow::Instance();
    ASSERT_NE(opened, nullptr);
    tests::Named<tk::PictureButton>(*MainWindow::Instance(), u"查询按钮2")->click();
    EXPECT_EQ(QueryWindow::Instance(), opened);
    // A second request must reuse the open window, so it is listed once in the shutdown order.
    EXPECT_EQ(tk::Window::ShutdownOrder().count(opened), 1);

    // Its own "关闭" ends it; the title button brings a new one.
    opened->RunMenuItem(u"关闭"_s);
    Settle();
    EXPECT_EQ(QueryWindow::Instance(), nullptr);
    tests::Named<tk::PictureButton>(*MainWindow::Instance(), u"查询按钮2")->click();
    EXPECT_NE(QueryWindow::Instance(), nullptr);

    // The exit takes it with the other windows.
    auto answered = tests::WhenModalShows<skin::ConfirmWindow>([](skin::ConfirmWindow* confirm) {
        tests::Named<tk::PictureButton>(*confirm, u"确定按钮")->click();
    });
    // The handler above has to be in place by now, since the exit goes on only after its question
    // is answered.
    RequestExit();
    Settle();
    EXPECT_TRUE(*answered);
    EXPECT_EQ(QueryWindow::Instance(), nullptr);
    EXPECT_TRUE(tk::Window::All().isEmpty());
}

} // namespace
