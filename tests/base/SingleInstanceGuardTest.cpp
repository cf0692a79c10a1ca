/*
 * Checks that one copy of the program per user and graphical session holds a guard name, and that
 * later starts reach that copy through its socket. Some tests put several guards into this one
 * process; others start SINGLE_INSTANCE_CHILD and read its exit code, where 3 means it became the
 * first copy and 0 that the hand-over worked. Requests come out of the first guard as signals, so
 * the tests wait on a QSignalSpy, which runs the event loop. The later tests change environment
 * variables to steer where the socket goes and which session the guard belongs to.
 */
#include "base/SingleInstanceGuard.h"
#include "base/IniFile.h"
#include "base/ProgramState.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/InstanceName.h"
#include "support/ScopedEnv.h"

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Each test its own guard name, so runs in parallel never meet.
using tests::UniqueInstanceName;


TEST(SingleInstanceGuard, SecondGuardOfTheSameNameFindsTheFirst)
{
    const QString name = UniqueInstanceName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    EXPECT_TRUE(first.IsListening());

    SingleInstanceGuard second;
    EXPECT_FALSE(second.TryBecomeFirst(name));
    EXPECT_FALSE(second.IsListening());

    // A different name is free even while `first` holds its own.
    SingleInstanceGuard other;
    EXPECT_TRUE(other.TryBecomeFirst(UniqueInstanceName()));
}

TEST(SingleInstanceGuard, ShowRequestReachesTheFirstCopy)
{
    const QString name = UniqueInstanceName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    // Connected before the request goes out, so the signal cannot come too early to be counted.
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    ASSERT_TRUE(SingleInstanceGuard::RequestShow(name, 4242));
    EXPECT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);
    // Nobody holds this fresh name, so the request has to report failure.
    EXPECT_FALSE(SingleInstanceGuard::RequestShow(UniqueInstanceName(), 0, 500));
}

TEST(SingleInstanceGuard, NameIsFreeAgainOnceTheFirstCopyEnds)
{
    const QString name = UniqueInstanceName();
    {
        // The inner block ends the first guard's life, so its destructor has to give the name
        // back.
        SingleInstanceGuard first;
        ASSERT_TRUE(first.TryBecomeFirst(name));
    }
    SingleInstanceGuard next;
    EXPECT_TRUE(next.TryBecomeFirst(name));
}

TEST(SingleInstanceGuard, ASecondProcessShowsTheFirstAndEndsWithZero)
{
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    // The child gets this folder as its run folder. After the hand-over the test expects yyx = 1
    // in the same section of the same file.
    IniFile(runDir.filePath(QStringLiteral("config.ini")))
        .Write(QStringLiteral("cx"), QStringLiteral("hwnd"), QStringLiteral("12345"));

    const QString name = UniqueInstanceName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    QProcess child;
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), {name, runDir.path()});
    // waitForFinished does not run this thread's event loop, so the child has to end without
    // needing anything that loop would do.
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.readAllStandardOutput().isEmpty());

    // The count is looked at first, because a signal already recorded would leave wait standing
    // for a second one until it times out.
    EXPECT_TRUE(shown.count() == 1 || shown.wait(5000));
    EXPECT_EQ(IniFile(runDir.filePath(QStringLiteral("config.ini")))
                  .Read(QStringLiteral("cx"), QStringLiteral("yyx")),
              QStringLiteral("1"));
}

TEST(SingleInstanceGuard, ASecondProcessHandsOverTheFilesItWasGiven)
{
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    const QString name = UniqueInstanceName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    QSignalSpy opened(&first, &SingleInstanceGuard::openRequested);

    // Spaces, brackets, Chinese characters, a line break and a semicolon must all arrive
    // unchanged, so none of them may act as a separator between paths.
    const QStringList files{QStringLiteral("/home/用户/我的 名片 (1).vcf"),
                            QStringLiteral("/tmp/a\nb;c.csv")};
    QProcess child;
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), QStringList{name, runDir.path()} + files);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0);
    // Each wait ends at a signal or after 100 ms, so both files together get about 5 seconds (50
    // times 100 ms).
    for (int i = 0; i < 50 && opened.count() < 2; ++i)
        opened.wait(100);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[0][0].toString(), files[0]);
    EXPECT_EQ(opened[1][0].toString(), files[1]);

    // Only absolute paths are taken; a path too long for one request is not sent.
    EXPECT_TRUE(SingleInstanceGuard::RequestOpen(name, QStringLiteral("relative.vcf")));
    // Each of these characters takes 3 bytes in UTF-8, so the path comes to 15001 bytes with its
    // slash. The relative path above is different: sending it succeeds, and it is the receiver
    // that raises no signal for it.
    EXPECT_FALSE(SingleInstanceGuard::RequestOpen(name, u'/' + QString(5000, u'长')));
    // Gives an unwanted signal time to show up before the count is checked again.
    opened.wait(300);
    EXPECT_EQ(opened.count(), 2);
}

TEST(SingleInstanceGuard, AProcessWithoutARunningCopyGoesOn)
{
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    QProcess child;
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), {UniqueInstanceName(), runDir.path()});
    ASSERT_TRUE(child.waitForFinished(10000));
    // The child returns 3 before it reaches the hand-over, which is why no config.ini appears in
    // the run folder.
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_FALSE(QFile::exists(runDir.filePath(QStringLiteral("config.ini"))));
}

using tests::ScopedEnv;

// Permission bits of the folder itself: lstat does not follow a symbolic link, and the mask drops
// the file type. A failed call gives 0, which never equals the 0700 the tests expect.
mode_t FolderMode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The socket files in `folder`.
QStringList SocketsIn(const QString& folder)
{
    // QDir counts sockets as system files and leaves them out of a listing without this filter. A
    // folder that does not exist gives an empty list.
    return QDir(folder).entryList({QStringLiteral("*.sock")}, QDir::System);
}

TEST(SingleInstanceGuard, SocketSitsInAFolderOnlyThisUserCanEnter)
{
    // Short enough for a socket path, as /run/user/<uid> is; removed again at the end.
    QTemporaryDir dir(QStringLiteral("/tmp/hzvtxl-test-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString privateRuntime = dir.filePath(QStringLiteral("runtime"));
    const QString openRuntime = dir.filePath(QStringLiteral("open"));
    ASSERT_EQ(::mkdir(QFile::encodeName(privateRuntime).constData(), 0700), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(openRuntime).constData(), 0755), 0);
    // The mode given to mkdir is cut down by the umask. With a umask of 077 the folder would come
    // out as 0700 and this would no longer be the open case, so chmod sets it exactly.
    ASSERT_EQ(::chmod(QFile::encodeName(openRuntime).constData(), 0755), 0);
    // Without a private runtime folder the socket goes to the user's cache folder.
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString fallback = cache + QStringLiteral("/hzvtxl");

    const struct {
        QByteArray runtime;
        QString folder;
    } cases[] = {
        {QFile::encodeName(privateRuntime), privateRuntime},
        {QByteArray(), fallback},                   // unset
        {QFile::encodeName(openRuntime), fallback}, // others may enter
        {QByteArray("relative"), fallback},
    };
    for (const auto& c : cases) {
        // Declared before the guards, so it outlives them within each row. ServerName is also
        // asked while it is in force, since the expected folder depends on it.
        const ScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
        const QString name = UniqueInstanceName();
        SingleInstanceGuard first;
        ASSERT_TRUE(first.TryBecomeFirst(name)) << c.runtime.constData();
        const QString socket = SingleInstanceGuard::ServerName(name);
        EXPECT_EQ(QFileInfo(socket).path(), c.folder) << c.runtime.constData();
        EXPECT_EQ(FolderMode(c.folder), mode_t(0700)) << c.runtime.constData();
        EXPECT_TRUE(QFileInfo::exists(socket)) << c.runtime.constData();
        SingleInstanceGuard second;
        EXPECT_FALSE(second.TryBecomeFirst(name)) << c.runtime.constData();
    }

    // A cache folder of ours that others may enter (made by hand) is closed to them first.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
    // The rows above have already made this folder, so the guard meets an existing one with the
    // wrong mode and has to tighten it.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0755), 0);
    SingleInstanceGuard guard;
    ASSERT_TRUE(guard.TryBecomeFirst(UniqueInstanceName()));
    EXPECT_TRUE(guard.IsListening());
    EXPECT_EQ(FolderMode(fallback), mode_t(0700));
}

TEST(SingleInstanceGuard, WithoutARuntimeFolderTheGuardStaysInTheUsersOwnHome)
{
    // A home too deep for a socket address, and a temporary folder where another user has
    // already made the folder an earlier version used: neither may cost the guard.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The two names alone make 121 characters with the slash, more than the 108 bytes Linux allows
    // in a socket address.
    const QString home = dir.filePath(QString(60, u'h') + u'/' + QString(60, u'o'));
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(temporary));
    const QString taken = temporary + QStringLiteral("/hzvtxl-%1").arg(getuid());
    ASSERT_EQ(::mkdir(QFile::encodeName(taken).constData(), 0700), 0);
    // Only root may give a folder away. For an ordinary user it stays the user's own, and the test
    // still demands that no socket is put there.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
    }
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv noCacheHome("XDG_CACHE_HOME", QByteArray());
    const ScopedEnv homeVariable("HOME", QFile::encodeName(home));
    const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temporary));
    const QString own = home + QStringLiteral("/.cache/hzvtxl");

    const QString name = UniqueInstanceName();
    SingleInstanceGuard first;
    ASSERT_TRUE(first.TryBecomeFirst(name));
    EXPECT_TRUE(first.IsListening());
    EXPECT_EQ(SocketsIn(own).size(), 1);
    EXPECT_EQ(FolderMode(own), mode_t(0700));
    EXPECT_TRUE(SocketsIn(taken).isEmpty());

    SingleInstanceGuard second;
    EXPECT_FALSE(second.TryBecomeFirst(name));
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);
    // Asking must cope with the overlong path just as listening does.
    ASSERT_TRUE(SingleInstanceGuard::RequestShow(name));
    EXPECT_TRUE(shown.wait(5000));

    // A second process finds the first the same way.
    QTemporaryDir runDir;
    ASSERT_TRUE(runDir.isValid());
    QProcess child;
    // The child inherits this process's environment, so it works from the same deep home.
    child.start(QStringLiteral(SINGLE_INSTANCE_CHILD), {name, runDir.path()});
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(SingleInstanceGuard, SocketLeftByAKilledCopyDoesNotBlockTheNextStart)
{
    const QString name = UniqueInstanceName();
    const QString path = SingleInstanceGuard::ServerName(name);
    ASSERT_FALSE(path.isEmpty());
    // What a killed copy leaves: a bound socket file that nobody listens on any more.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // Strictly less, so at least one byte of the zeroed array stays behind the path as its
    // terminator.
    ASSERT_LT(size_t(bytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // bind creates the socket file, and closing the descriptor does not remove it. As listen was
    // never called, connections to it are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstanceGuard next;
    EXPECT_TRUE(next.TryBecomeFirst(name));
    EXPECT_TRUE(next.IsListening());
    // Clearing a dead socket must not go so far as to take the name from a guard that is alive.
    SingleInstanceGuard third;
    EXPECT_FALSE(third.TryBecomeFirst(name));
}

TEST(SingleInstanceGuard, EachGraphicalSessionHasAGuardOfItsOwn)
{
    const QString name = UniqueInstanceName();
    // Unset so that DISPLAY alone tells the sessions apart until the last block.
    const ScopedEnv noWayland("WAYLAND_DISPLAY", QByteArray());
    // Lives outside the blocks, so it holds its name while each later guard tries the same one.
    SingleInstanceGuard onFirstDisplay;
    {
        const ScopedEnv display("DISPLAY", ":41");
        ASSERT_TRUE(onFirstDisplay.TryBecomeFirst(name));
    }
    {
        // The ".0" only names a screen of display :41, so this is the same session and the guard
        // is refused.
        const ScopedEnv display("DISPLAY", ":41.0");
        SingleInstanceGuard sameDisplay;
        EXPECT_FALSE(sameDisplay.TryBecomeFirst(name));
    }
    {
        const ScopedEnv display("DISPLAY", ":42");
        SingleInstanceGuard otherDisplay;
        EXPECT_TRUE(otherDisplay.TryBecomeFirst(name));
    }
    {
        const ScopedEnv display("DISPLAY", ":41");
        // DISPLAY is the same as for the first guard, so only the Wayland display makes this a
        // session of its own.
        const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-1");
        SingleInstanceGuard onWayland;
        EXPECT_TRUE(onWayland.TryBecomeFirst(name));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The socket notifications and QSignalSpy::wait need an application object, so it is made
    // before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
