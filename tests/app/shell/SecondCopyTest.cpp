#include "ShellFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "RealProgram.h"
#include "contacts/MainWindow.h"
#include "support/Controls.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TrayIcon.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

using SecondCopy = ShellTest;

// Runs the real program as a second copy in the same run folder; true when it ended by itself
// with exit code 0.
bool RunSecondCopy(const QString& runDirectory, const QString& instanceName)
{
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HZVTXL_RUN_DIRECTORY"_s, runDirectory);
    environment.insert(u"HZVTXL_INSTANCE_NAME"_s, instanceName);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral(HZVTXL_PROGRAM), {});
    if (!copy.waitForStarted(10000) ||
        !WaitFor([&] { return copy.state() == QProcess::NotRunning; }))
        return false;
    return copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
}

TEST_F(SecondCopy, HandsOverToTheRunningCopyAndEnds)
{
    HostWindow* host = Start({u"aa"_s});
    ASSERT_FALSE(host->HandedOver());
    MainWindow* window = MainWindow::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Visible());

    EXPECT_TRUE(RunSecondCopy(RunDirectory(), instanceName));
    EXPECT_EQ(Setting("cx", "yyx"), u"1"_s);
    EXPECT_TRUE(WaitFor([&] { return window->Visible(); }));
    EXPECT_EQ(MainWindow::Instance(), window);
}

TEST_F(SecondCopy, BringsBackAMainWindowMinimisedOnTheTaskbar)
{
    // Without a notification area the minimise button leaves the window on the taskbar, and
    // starting the program again is the other way back to it.
    tk::TrayIcon::OverrideAvailable(false);
    Start({u"aa"_s});
    MainWindow* window = MainWindow::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Visible());
    tests::Named<tk::PictureButton>(*window, u"最小化按钮")->click();
    ASSERT_TRUE(window->IsMinimized());

    EXPECT_TRUE(RunSecondCopy(RunDirectory(), instanceName));
    EXPECT_TRUE(WaitFor([&] { return !window->IsMinimized(); }));
    EXPECT_TRUE(window->Visible());
}

TEST_F(SecondCopy, WithoutAGraphicalSessionTheProgramSaysSoAndEnds)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HZVTXL_RUN_DIRECTORY"_s, RunDirectory());
    environment.insert(u"HZVTXL_INSTANCE_NAME"_s, instanceName);
    for (const QString& name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HZVTXL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // no abort
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(said.contains(u"X11 或 Wayland"_s)) << said.toStdString();
    // Nothing was written: the run folder is as the test made it.
    EXPECT_FALSE(QFile::exists(RunPath(u"config.ini"_s)));
}

} // namespace
} // namespace shelltest
