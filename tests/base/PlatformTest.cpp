/*
 * Checks the Linux side of starting with the desktop and of the stored product key, and that tests
 * can put their own platform in its place. AutoStartEntry builds the text of a desktop entry and
 * CommandLineOfEntry gets the command line back out; LinuxPlatform stores that text under
 * XDG_CONFIG_HOME. The fixture sends both that folder and QSettings into a temporary one, so the
 * user's own configuration stays untouched.
 */
#include "base/LinuxPlatform.h"
#include "base/MemoryPlatform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "support/ScopedEnv.h"

namespace {

using tests::FileBytes;

class LinuxPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Set for both formats, before any test body makes a QSettings object; the path is static
        // and applies to the whole process.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
    QString EntryPath() const
    {
        return dir_.filePath(QStringLiteral("config/autostart/hzvtxl.desktop"));
    }

    // Must stay above configHome_, whose initializer asks this folder for a path; members are
    // built in the order of declaration.
    QTemporaryDir dir_;
    const tests::ScopedEnv configHome_{"XDG_CONFIG_HOME",
                                       dir_.filePath(QStringLiteral("config")).toLocal8Bit()};
};

TEST_F(LinuxPlatformTest, WritesReadsAndDeletesTheAutostartEntry)
{
    LinuxPlatform platform(QStringLiteral("/opt/hzvtxl/hzvtxl"));
    EXPECT_EQ(LinuxPlatform::AutoStartFilePath(AutoStartName()), EntryPath());
    EXPECT_EQ(platform.ReadAutoStart(AutoStartName()), QString());

    ASSERT_TRUE(platform.WriteAutoStart(AutoStartName(), AutoStartArguments()));
    // Compares the whole file, so the order of the lines counts too. The program path is quoted
    // even without a space in it, while the plain argument is not.
    EXPECT_EQ(FileBytes(EntryPath()), QStringLiteral("[Desktop Entry]\n"
                                                     "Type=Application\n"
                                                     "Name=岚舟通讯录\n"
                                                     "Exec=\"/opt/hzvtxl/hzvtxl\" aa\n"
                                                     "TryExec=/opt/hzvtxl/hzvtxl\n"
                                                     "X-GNOME-Autostart-enabled=true\n")
                                          .toUtf8());
    EXPECT_EQ(platform.ReadAutoStart(AutoStartName()), QStringLiteral("\"/opt/hzvtxl/hzvtxl\" aa"));
    // What is read back has to equal the line the platform would write now, so a caller can
    // compare the two to see whether the entry is current.
    EXPECT_EQ(platform.ReadAutoStart(AutoStartName()),
              platform.AutoStartCommandLine(AutoStartArguments()));

    ASSERT_TRUE(platform.DeleteAutoStart(AutoStartName()));
    EXPECT_FALSE(QFile::exists(EntryPath()));
    EXPECT_EQ(platform.ReadAutoStart(AutoStartName()), QString());
    // Deleting an entry that is already gone counts as success.
    EXPECT_TRUE(platform.DeleteAutoStart(AutoStartName()));
}

TEST_F(LinuxPlatformTest, RefusesNamesThatAreNotPlainFileNames)
{
    LinuxPlatform platform(QStringLiteral("/opt/hzvtxl/hzvtxl"));
    for (const QString& name : {QString(), QStringLiteral("../x"), QStringLiteral("..")}) {
        EXPECT_FALSE(platform.WriteAutoStart(name, AutoStartArguments()));
        EXPECT_FALSE(platform.DeleteAutoStart(name));
    }
    // From the autostart folder, ../x would lead one level up to config/x.desktop, so that is
    // where a stray file would appear.
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("config"))).exists(QStringLiteral("x.desktop")));
}

TEST(AutoStartEntry, QuotesAwkwardProgramPathsAndReadsThemBack)
{
    // Each path has characters with a meaning in an Exec line: spaces, then quote, backquote,
    // dollar and backslash, then the percent sign that starts a field code.
    const QString paths[] = {
        QStringLiteral("/home/李 四/my apps/hzvtxl"),
        QStringLiteral("/opt/a\"b`c$d\\e/hzvtxl"),
        QStringLiteral("/opt/100%/hzvtxl"),
    };
    for (const QString& path : paths) {
        const QByteArray entry = AutoStartEntry(path, AutoStartArguments());
        // The command line comes back with the path between plain quotes and no escapes left in
        // it, even when the path itself holds a quote.
        EXPECT_EQ(CommandLineOfEntry(entry), u'"' + path + QStringLiteral("\" aa"))
            << entry.toStdString();
    }
    // The escapes of the desktop entry format, written out.
    EXPECT_TRUE(AutoStartEntry(QStringLiteral("/opt/a\"b\\c%/x"), AutoStartArguments())
                    .contains(R"(Exec="/opt/a\\"b\\\\c%%/x" aa)"));
    EXPECT_TRUE(AutoStartEntry(QStringLiteral("/opt/my apps/x"), AutoStartArguments())
                    .contains("Exec=\"/opt/my apps/x\" aa\n"));
    // TryExec is a plain path: no argument quoting, only the string escapes.
    EXPECT_TRUE(AutoStartEntry(QStringLiteral("/opt/my apps/x"), AutoStartArguments())
                    .contains("\nTryExec=/opt/my apps/x\n"));
    // The backslash is doubled once, and the quote and percent sign stay as they are. In Exec,
    // argument quoting comes first and string escaping second, so one backslash ends up as four
    // and the percent sign is doubled.
    EXPECT_TRUE(AutoStartEntry(QStringLiteral("/opt/a\"b\\c%/x"), AutoStartArguments())
                    .contains("\nTryExec=/opt/a\"b\\\\c%/x\n"));
}

TEST(AutoStartEntry, PassesTheDesktopsOwnValidator)
{
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is missing (Debian package desktop-file-utils)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hzvtxl.desktop"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AutoStartEntry(QStringLiteral("/home/李 四/my apps/hzvtxl"), AutoStartArguments()));
    // Closed before the validator starts, so that the whole text is on disk for the other process.
    file.close();
    QProcess check;
    // Puts errors and normal output in one stream, so the check for silence below covers both.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validator, {path});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0);
    EXPECT_EQ(check.readAll(), QByteArray()); // not even a hint
}

TEST(AutoStartEntry, ReadsAnEntrySwitchedOffOrWithoutExecAsNone)
{
    // In turn: hidden, switched off for GNOME, no Exec, Exec only in another group, and no text at
    // all. All of them mean that nothing starts.
    const QByteArray entries[] = {
        "[Desktop Entry]\nExec=\"/x\" aa\nHidden=true\n",
        "[Desktop Entry]\nExec=\"/x\" aa\nX-GNOME-Autostart-enabled=false\n",
        "[Desktop Entry]\nType=Application\n",
        "[Desktop Action a]\nExec=\"/x\" aa\n",
        "",
    };
    for (const QByteArray& entry : entries)
        EXPECT_EQ(CommandLineOfEntry(entry), QString()) << entry.toStdString();
    // Spaces around the equals sign are not part of the value, and a program without quotes is
    // returned as it stands.
    EXPECT_EQ(CommandLineOfEntry("[Desktop Entry]\nExec = /usr/bin/hzvtxl aa\n"),
              QStringLiteral("/usr/bin/hzvtxl aa"));
}

TEST_F(LinuxPlatformTest, ProductKeyRoundTrips)
{
    LinuxPlatform platform(QStringLiteral("/opt/hzvtxl/hzvtxl"));
    EXPECT_EQ(platform.ReadProductKey().Version, QString());

    const ProductKey key{QStringLiteral("/opt/hzvtxl/"), QStringLiteral("岚舟通讯录"),
                         QStringLiteral("3.03")};
    ASSERT_TRUE(platform.WriteProductKey(key));
    // Reads through a second object, so the values must come from storage and not from the one
    // that wrote them.
    const ProductKey back = LinuxPlatform().ReadProductKey();
    EXPECT_EQ(back.Path, key.Path);
    EXPECT_EQ(back.Name, key.Name);
    EXPECT_EQ(back.Version, key.Version);
    // Kept where QSettings keeps the organisation's settings, inside the test's folder.
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("vozuvov/hzvtxl.conf"))));
}

TEST(Platform, TestsCanInstallTheirOwn)
{
    MemoryPlatform memory;
    // The platform is installed by address, so it has to be taken out again before memory goes out
    // of scope.
    SetCurrentPlatform(&memory);
    EXPECT_TRUE(CurrentPlatform().WriteAutoStart(AutoStartName(), AutoStartArguments()));
    EXPECT_EQ(memory.autoStart.value(AutoStartName()), QStringLiteral("\"/opt/hzvtxl/hzvtxl\" aa"));
    SetCurrentPlatform(nullptr);
    // After null is set, CurrentPlatform still returns a usable object, but no longer the test's
    // own.
    EXPECT_NE(&CurrentPlatform(), &memory);
    // Without a GUI application there is no screen and so no taskbar.
    EXPECT_EQ(CurrentPlatform().TaskbarHeight(), 0);
}

} // namespace
