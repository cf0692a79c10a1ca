#include "ShellFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "RealProgram.h"
#include "contacts/MainWindow.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

using SecondCopy = ShellTest;

TEST_F(SecondCopy, HandsOverToTheRunningCopyAndEnds)
{
    HostWindow* host = Start({u"aa"_s});
    ASSERT_FALSE(host->HandedOver());
    MainWindow* window = MainWindow::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Visible());

    // The real program, started as a second copy in the same run folder.
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HZVTXL_RUN_DIRECTORY"_s, RunDirectory());
    environment.insert(u"HZVTXL_INSTANCE_NAME"_s, instanceName);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral(HZVTXL_PROGRAM), {});
    ASSERT_TRUE(copy.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return copy.state() == QProcess::NotRunning; }));

    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_EQ(Setting("cx", "yyx"), u"1"_s);
    EXPECT_TRUE(WaitFor([&] { return window->Visible(); }));
    EXPECT_EQ(MainWindow::Instance(), window);
}

} // namespace
} // namespace shelltest
