#include "ShellFixture.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>

#include "RealProgram.h"
#include "mainwindow/MainWindow.h"
#include "support/Controls.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TrayIcon.h"

#include <iostream>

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
    // QProcess notices the child's exit only through the event loop or its own wait functions, so
    // the polled state changes only while WaitFor processes events. On an early return the
    // QProcess destructor kills a child that is still running.
    if (!copy.waitForStarted(10000) ||
        !WaitFor([&] { return copy.state() == QProcess::NotRunning; }))
        return false;
    // The exit code means nothing after a crash, so the exit status is checked with it.
    return copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
}

TEST_F(SecondCopy, HandsOverToTheRunningCopyAndEnds)
{
    HostWindow* host = Start({u"aa"_s});
    ASSERT_FALSE(host->HandedOver());
    // Kept to show at the end that the hand-over brought up this same window and did not replace
    // it.
    MainWindow* window = MainWindow::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Visible());

    EXPECT_TRUE(RunSecondCopy(RunDirectory(), instanceName));
    EXPECT_EQ(Setting("cx", "yyx"), u"1"_s);
    EXPECT_TRUE(WaitFor([&] { return window->Visible(); }));
    EXPECT_EQ(MainWindow::Instance(), window);
}

// The lines the program itself wrote to its standard error. A child built with the sanitizers
// may add their own summary there, which is no part of what the program says.
QString OwnLines(const QByteArray& standardError)
{
    QStringList own;
    for (const QString& line : QString::fromUtf8(standardError).split(u'\n'))
        if (line.startsWith(u"hzvtxl: "_s))
            own.append(line + u'\n');
    return own.join(QString());
}

TEST_F(SecondCopy, SaysWhichFileItWasGivenIsNotThere)
{
    Start({u"aa"_s});
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HZVTXL_RUN_DIRECTORY"_s, RunDirectory());
    environment.insert(u"HZVTXL_INSTANCE_NAME"_s, instanceName);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    copy.setProcessEnvironment(environment);
    const QString gone = RunPath(u"已删除的名片.vcf"_s);
    copy.start(QStringLiteral(HZVTXL_PROGRAM), {gone, RunPath(u"notes.txt"_s)});
    ASSERT_TRUE(copy.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return copy.state() == QProcess::NotRunning; }));
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_EQ(OwnLines(copy.readAllStandardError()),
              u"hzvtxl: 找不到文件 / no such file: "_s + gone + u'\n');
}

TEST_F(SecondCopy, BringsBackAMainWindowMinimisedOnTheTaskbar)
{
    // Without a notification area the minimise button leaves the window on the taskbar, and
    // starting the program again is the other way back to it.
    tk::TrayIcon::OverrideAvailable(false);
    // The override has to come before this call, since start-up shows the window when there is no
    // notification area; with one, the same argument leaves it hidden, as the first test asserts.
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

// A display number no X server listens on.
QString DeadDisplay()
{
    // Takes the first number from 177 up without a socket file: if X177 exists and X178 does not,
    // the result is ":178".
    for (int n = 177;; ++n)
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(n)))
            return u":%1"_s.arg(n);
}

// Starts the real program with no display or platform choice but the given variables and
// waits for it to end.
void RunWithSession(QProcess& program, const QString& runDirectory, const QString& instanceName,
                    const QList<std::pair<QString, QString>>& session, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HZVTXL_RUN_DIRECTORY"_s, runDirectory);
    environment.insert(u"HZVTXL_INSTANCE_NAME"_s, instanceName);
    for (const QString& name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s,
                                u"WAYLAND_SOCKET"_s, u"XDG_SESSION_TYPE"_s})
        environment.remove(name);
    for (const auto& [name, value] : session)
        environment.insert(name, value);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HZVTXL_PROGRAM), arguments);
    program.waitForFinished(20000);
}

TEST_F(SecondCopy, WithoutAGraphicalSessionTheProgramSaysSoAndEnds)
{
    const QString dead = DeadDisplay();
    // A socket that takes connections, where a compositor would listen.
    QLocalServer compositor;
    ASSERT_TRUE(compositor.listen(RunPath(u"wayland-7"_s)));
    const QString live = compositor.fullServerName();
    const bool waylandPlugin =
        !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_s)
             .entryList({u"libqwayland*.so"_s}, QDir::Files)
             .isEmpty();
    const QString noPlugin = u"qt6-wayland"_s;
    const struct {
        QList<std::pair<QString, QString>> session;
        QString named; // what the message names as missing; empty: not on this machine
    } cases[] = {
        {{}, u"DISPLAY"_s},
        {{{u"DISPLAY"_s, dead}}, dead},
        // Wayland without XWayland: a compositor gone, or Qt's plugin missing.
        {{{u"WAYLAND_DISPLAY"_s, u"hzvtxl-no-compositor"_s}},
         waylandPlugin ? u"hzvtxl-no-compositor"_s : noPlugin},
        {{{u"WAYLAND_DISPLAY"_s, live}}, waylandPlugin ? QString() : noPlugin},
        {{{u"QT_QPA_PLATFORM"_s, u"wayland"_s}, {u"WAYLAND_DISPLAY"_s, live}},
         waylandPlugin ? QString() : noPlugin},
        {{{u"QT_QPA_PLATFORM"_s, u"wayland"_s}, {u"DISPLAY"_s, dead}},
         waylandPlugin ? u"wayland-0"_s : noPlugin},
        {{{u"WAYLAND_DISPLAY"_s, u"hzvtxl-no-compositor"_s}, {u"DISPLAY"_s, dead}}, dead},
    };
    for (const auto& c : cases) {
        QStringList described;
        for (const auto& [name, value] : c.session)
            described << name + u'=' + value;
        SCOPED_TRACE(described.join(u' ').toStdString());
        if (c.named.isEmpty()) {
            // Qt's Wayland plugin would talk to the socket: only a real compositor will do.
            std::cout << "not on this machine (qt6-wayland installed): "
                      << described.join(u' ').toStdString() << '\n';
            continue;
        }
        QProcess program;
        RunWithSession(program, RunDirectory(), instanceName, c.session, {});
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // no abort
        EXPECT_EQ(program.exitCode(), 1);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(said.contains(u"需要图形桌面（X11 或 Wayland）"_s) &&
                    said.contains(u"needs a graphical session"_s) && said.contains(c.named))
            << said.toStdString();
        // Nothing was written: the run folder is as the test made it.
        EXPECT_FALSE(QFile::exists(RunPath(u"config.ini"_s)));
    }
}

TEST_F(SecondCopy, HelpAndVersionPrintAndEndWithoutADisplay)
{
    const struct {
        QString argument;
        QStringList said;
    } cases[] = {
        {u"--help"_s, {u"用法：hzvtxl"_s, u"Usage: hzvtxl"_s, u"aa"_s, u"--version"_s, u".vcf"_s}},
        {u"--version"_s, {u"岚舟通讯录 (hzvtxl) 3.03\n"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        QProcess program;
        RunWithSession(program, RunDirectory(), instanceName, {}, {c.argument});
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString said = QString::fromUtf8(program.readAllStandardOutput());
        for (const QString& part : c.said)
            EXPECT_TRUE(said.contains(part)) << said.toStdString();
        EXPECT_TRUE(program.readAllStandardError().isEmpty());
        EXPECT_FALSE(QFile::exists(RunPath(u"config.ini"_s)));
    }
}

} // namespace
} // namespace shelltest
