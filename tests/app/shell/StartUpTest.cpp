/*
 * Runs the program's start-up against a temporary run folder and in-memory desktop services, then
 * checks what it left on disk, in Program() and in the platform. Some tests go through Start(),
 * which builds the HostWindow and runs the whole sequence; others call single steps, such as
 * ChooseStartSkin followed by LoadStartSkin. The steps share Program(), the settings file and the
 * skin table. SetUp runs once per test, not once per table row, so each loop has to reset whatever
 * the row before left behind.
 */
#include "ShellFixture.h"

#include "help/AboutWindow.h"
#include "mainwindow/MainWindow.h"
#include "skin/BuiltinSkins.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

using StartUp = ShellTest;

TEST_F(StartUp, FirstStartWritesDefaultsSkinFilesAndProductKey)
{
    HostWindow* host = Start();
    // The fixture's own instance name keeps a running copy from holding the guard, so this start
    // has to do the work itself.
    ASSERT_FALSE(host->HandedOver());

    // The run folder had no settings file, so these values can only be defaults that the start
    // wrote back.
    EXPECT_EQ(Setting("pf", "pfys"), u"橙色"_s);
    EXPECT_EQ(Setting("txl", "cxck"), u"1"_s);
    EXPECT_EQ(FileBytes(RunPath(u"Skin/blue.hskn"_s)), skin::BuiltinSkin(u"blue"));
    EXPECT_EQ(FileBytes(RunPath(u"Skin/orange.hskn"_s)), skin::BuiltinSkin(u"orange"));
    EXPECT_EQ(platform.productKey.Path, RunDirectory() + u'/');
    EXPECT_EQ(platform.productKey.Name, u"岚舟通讯录"_s);
    EXPECT_EQ(platform.productKey.Version, u"3.03"_s);

    EXPECT_EQ(Program().SkinName, u"橙色"_s);
    EXPECT_EQ(Program().SkinFilePath, RunPath(u"Skin/orange.hskn"_s));
    EXPECT_FALSE(skin::SkinEntries().IsEmpty());
    EXPECT_EQ(Program().DataFilePath, RunPath(u"data/txl.dat"_s));
    EXPECT_TRUE(QFile::exists(Program().DataFilePath));
    EXPECT_FALSE(Program().DatabasePassword.isEmpty());
    EXPECT_EQ(Program().ShowQueryAtStart, 1);
    EXPECT_EQ(Program().AutoStartOn, 0);

    // The password never lands in the settings file.
    EXPECT_FALSE(FileBytes(SettingsFilePath()).contains(Program().DatabasePassword.toUtf8()));

    // The main window is created at start but stays hidden; what the user sees first is the
    // AboutWindow, used as the splash.
    ASSERT_NE(MainWindow::Instance(), nullptr);
    EXPECT_FALSE(MainWindow::Instance()->Visible());
    EXPECT_NE(tk::Window::Find<AboutWindow>(), nullptr);
    EXPECT_EQ(host->Tray().Tip(), u"岚舟通讯录"_s);
    EXPECT_FALSE(host->Tray().Icon().isNull());
    EXPECT_FALSE(host->Visible());
}

TEST_F(StartUp, LeftoversOfAKilledFirstStartAreRemoved)
{
    const QString leftovers[] = {RunPath(u"data/txl.dat.blank-Ab12Cd"_s),
                                 RunPath(u"data/txl.dat.blank-Ab12Cd-journal"_s)};
    for (const QString& path : leftovers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The time is set 600 seconds back so the files look like remains of an earlier run rather
        // than files just made. QFile needs to be open for setFileTime to work.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600),
                                     QFileDevice::FileModificationTime));
    }
    Start();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // Comparing the whole list also shows that the start's own blank database left no temporary
    // file beside txl.dat.
    EXPECT_EQ(QDir(RunPath(u"data"_s)).entryList(QDir::Files), QStringList{u"txl.dat"_s});
}

TEST_F(StartUp, SkinFilesAreRefreshedByVersion)
{
    const QByteArray userBlue = "blue changed by the user";
    const QByteArray userOrange = "orange changed by the user";
    struct Case {
        const char* label;
        // Version found in the product key before the refresh; empty stands for no key.
        QString registeredVersion;
        bool deleteOrange;
        bool blueRewritten;
        bool orangeRewritten;
        bool keyRewritten;
    };
    // With 3.03 registered only a missing file is put back, so the user's blue survives and the
    // key is untouched. With 3.02, or no version, both files are overwritten, user changes
    // included, and the key is renewed.
    const Case cases[] = {
        {"same version, orange deleted", u"3.03"_s, true, false, true, false},
        {"same version, both present", u"3.03"_s, false, false, false, false},
        {"older version", u"3.02"_s, false, true, true, true},
        {"no key yet", QString(), false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files are written anew for each row, since the refresh of an earlier row may have
        // replaced them.
        ASSERT_TRUE(WriteFileBytes(RunPath(u"Skin/blue.hskn"_s), userBlue));
        ASSERT_TRUE(WriteFileBytes(RunPath(u"Skin/orange.hskn"_s), userOrange));
        if (c.deleteOrange) {
            ASSERT_TRUE(QFile::remove(RunPath(u"Skin/orange.hskn"_s)));
        }
        // The "/old/" path is a marker: if it is still there afterwards, the key was not
        // rewritten.
        platform.productKey = ProductKey{u"/old/"_s, u"old"_s, c.registeredVersion};

        RefreshProductKeyAndSkinFiles();

        EXPECT_EQ(FileBytes(RunPath(u"Skin/blue.hskn"_s)),
                  c.blueRewritten ? skin::BuiltinSkin(u"blue") : userBlue);
        EXPECT_EQ(FileBytes(RunPath(u"Skin/orange.hskn"_s)),
                  c.orangeRewritten ? skin::BuiltinSkin(u"orange") : userOrange);
        EXPECT_EQ(platform.productKey.Path, c.keyRewritten ? RunDirectory() + u'/' : u"/old/"_s);
        EXPECT_EQ(platform.productKey.Version, c.keyRewritten ? u"3.03"_s : c.registeredVersion);
    }
}

TEST_F(StartUp, MissingSkinFolderIsNotCreated)
{
    ASSERT_TRUE(QDir(RunPath(u"Skin"_s)).removeRecursively());
    RefreshProductKeyAndSkinFiles();
    EXPECT_FALSE(QFileInfo::exists(RunPath(u"Skin"_s)));
    // The key is renewed even though no skin file could be written.
    EXPECT_EQ(platform.productKey.Version, u"3.03"_s);
}

TEST_F(StartUp, SkinSettingPicksTheFile)
{
    struct Case {
        QString stored;
        QString name;
        QString file;
    };
    // An empty setting gives the default orange. A colour with no skin of its own, the last row,
    // gives neither name nor path.
    const Case cases[] = {
        {QString(), u"橙色"_s, u"Skin/orange.hskn"_s},
        {u"蓝色"_s, u"蓝色"_s, u"Skin/blue.hskn"_s},
        {u"橙色"_s, u"橙色"_s, u"Skin/orange.hskn"_s},
        {u"绿色"_s, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Cleared so that a result from the row before cannot pass for this one's.
        Program().SkinName.clear();
        Program().SkinFilePath.clear();
        WriteSetting(u"pf"_s, u"pfys"_s, c.stored);
        ChooseStartSkin();
        EXPECT_EQ(Program().SkinName, c.name);
        EXPECT_EQ(Program().SkinFilePath, c.file.isEmpty() ? QString() : RunPath(c.file));
        // Only an empty setting is filled in with the default; an unknown colour stays as stored.
        EXPECT_EQ(Setting("pf", "pfys"), c.stored.isEmpty() ? u"橙色"_s : c.stored);
    }
}

TEST_F(StartUp, ChosenSkinThatDoesNotLoadIsRepairedFromTheBuiltInCopy)
{
    const QByteArray builtin = skin::BuiltinSkin(u"orange");
    const QString file = RunPath(u"Skin/orange.hskn"_s);
    struct Case {
        const char* label;
        QByteArray bytes;   // written as the file unless a folder stands there
        bool folder;        // an (empty or not) folder in the file's place
        bool folderHasFile; // a folder that must be left alone: the skin comes from memory
        // False only where a folder with content blocks the path, because repairing would mean
        // deleting the user's file.
        bool fileRepaired;
    };
    const Case cases[] = {
        {"zero length", QByteArray(), false, false, true},
        {"truncated", builtin.first(builtin.size() / 3), false, false, true},
        {"random bytes", QByteArray(5000, '\x5a'), false, false, true},
        {"empty folder", QByteArray(), true, false, true},
        {"folder with a file", QByteArray(), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, the skin loaded by the row before would satisfy the IsEmpty check below.
        skin::SkinEntries().Clear();
        // The row before may have left a folder or a plain file here; one call removes the first
        // kind, the other the second.
        QDir(file).removeRecursively();
        QFile::remove(file);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(file));
            if (c.folderHasFile) {
                ASSERT_TRUE(WriteFileBytes(file + u"/keep"_s, "user's"));
            }
        } else {
            ASSERT_TRUE(WriteFileBytes(file, c.bytes));
        }
        WriteSetting(u"pf"_s, u"pfys"_s, u"橙色"_s);
        ChooseStartSkin();

        // Loading succeeds in every row, whether or not the file itself could be repaired.
        EXPECT_TRUE(LoadStartSkin());
        EXPECT_FALSE(skin::SkinEntries().IsEmpty());
        if (c.fileRepaired)
            EXPECT_EQ(FileBytes(file), builtin);
        else
            EXPECT_EQ(FileBytes(file + u"/keep"_s), "user's");
    }
}

TEST_F(StartUp, SkinSettingThatCannotBeStoredStillGivesTheDefaultSkin)
{
    // A folder where config.ini should be: nothing can be read or written there.
    ASSERT_TRUE(QDir().mkpath(SettingsFilePath()));
    ChooseStartSkin();
    EXPECT_EQ(Program().SkinName, u"橙色"_s);
    EXPECT_EQ(Program().SkinFilePath, RunPath(u"Skin/orange.hskn"_s));
    // The Skin folder starts out empty in this test, so the file is put there before loading.
    ASSERT_TRUE(WriteFileBytes(Program().SkinFilePath, skin::BuiltinSkin(u"orange")));
    EXPECT_TRUE(LoadStartSkin());
}

TEST_F(StartUp, SettingsAndLoginEntry)
{
    // Asked of the platform rather than written out, because the command line depends on the
    // temporary run folder.
    const QString current = platform.AutoStartCommandLine(AutoStartArguments());
    struct Case {
        const char* label;
        QString cxfs, cxfs1, cxck;
        QString registered;                               // empty: no login entry
        bool queryExact, mainExact, showQuery, autoStart; // exact: the number is 1
        QString cxckAfter, registeredAfter;
    };
    // In the second row "1" makes the query search exact, while "2.9" truncates to 2 and does not.
    // In the third, "1.00000001" is close enough to 1 to show the query window and keeps its
    // spelling, and the login entry naming the old place is replaced by the current command line.
    const Case cases[] = {
        {"defaults", {}, {}, {}, {}, false, false, true, false, u"1"_s, {}},
        {"exact modes, query window off", u"1"_s, u"2.9"_s, u"0"_s, current, true, false, false,
         true, u"0"_s, current},
        {"moved program", u"x"_s, u"-1.5"_s, u"1.00000001"_s, u"\"/old/place/hzvtxl\" aa"_s, false,
         false, true, true, u"1.00000001"_s, current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteSetting(u"txl"_s, u"cxfs"_s, c.cxfs);
        WriteSetting(u"txl"_s, u"cxfs1"_s, c.cxfs1);
        WriteSetting(u"txl"_s, u"cxck"_s, c.cxck);
        // The map outlives a row, so an entry from the row before must go; value() then gives an
        // empty string for a missing entry.
        platform.autoStart.clear();
        if (!c.registered.isEmpty())
            platform.autoStart.insert(AutoStartName(), c.registered);

        ReadStartUpSettings();

        EXPECT_EQ(Program().QueryExactSearch, c.queryExact);
        EXPECT_EQ(Program().MainExactSearch, c.mainExact);
        EXPECT_EQ(Program().ShowQueryAtStart, c.showQuery);
        EXPECT_EQ(Program().AutoStartOn, c.autoStart);
        EXPECT_EQ(Setting("txl", "cxck"), c.cxckAfter);
        EXPECT_EQ(platform.autoStart.value(AutoStartName()), c.registeredAfter);
    }
}

TEST_F(StartUp, OnlyTheExactLoginArgumentSkipsTheSplash)
{
    struct Case {
        QStringList arguments;
        bool splash;
    };
    // Only the first argument counts, and its case matters: "aa" followed by "more" skips the
    // splash, "x" followed by "aa" does not.
    const Case cases[] = {
        {{}, true},        {{u"aa"_s}, false}, {{u"aa"_s, u"more"_s}, false}, {{u"AA"_s}, true},
        {{u"Aa"_s}, true}, {{u"aaa"_s}, true}, {{u"x"_s, u"aa"_s}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        HostWindow* host = Start(c.arguments);
        EXPECT_EQ(Program().Arguments, c.arguments);
        EXPECT_EQ(tk::Window::Find<AboutWindow>() != nullptr, c.splash);
        ASSERT_NE(MainWindow::Instance(), nullptr);
        EXPECT_FALSE(MainWindow::Instance()->Visible());
        // The same order as in TearDown: destroy the window, let deferred deletes run, then
        // release the data. A splash left over here would make the next row that expects none
        // fail.
        host->Destroy();
        Settle();
        ReleaseMainData();
        EXPECT_EQ(MainWindow::Instance(), nullptr);
        EXPECT_EQ(tk::Window::Find<AboutWindow>(), nullptr);
    }
}

TEST_F(StartUp, OptionsOfProcessTakeTheProgramFolderAndArguments)
{
    // Values set in the caller's environment would override the defaults checked first.
    qunsetenv("HZVTXL_RUN_DIRECTORY");
    qunsetenv("HZVTXL_INSTANCE_NAME");
    // The folder comes from the program file, never from argv[0], which may be a bare name
    // found on PATH or a link elsewhere.
    StartOptions options =
        OptionsOfProcess({u"hzvtxl"_s, u"aa"_s, u"b c"_s}, RunDirectory() + u'/');
    // The folder was passed with a trailing slash and comes back without it.
    EXPECT_EQ(options.runDirectory, RunDirectory());
    // The first entry, the program's name, is dropped, and "b c" stays one argument.
    EXPECT_EQ(options.arguments, (QStringList{u"aa"_s, u"b c"_s}));
    EXPECT_EQ(options.instanceName, SingleInstanceEventName());

    // The variables win over the folder passed in and over the default instance name; the trailing
    // slash is dropped here too.
    qputenv("HZVTXL_RUN_DIRECTORY", "/tmp/elsewhere/");
    qputenv("HZVTXL_INSTANCE_NAME", "other");
    options = OptionsOfProcess({u"/opt/hzvtxl/hzvtxl"_s}, RunDirectory());
    EXPECT_EQ(options.runDirectory, u"/tmp/elsewhere"_s);
    EXPECT_TRUE(options.arguments.isEmpty());
    EXPECT_EQ(options.instanceName, u"other"_s);
    // The environment belongs to the whole process, so later tests would see these values.
    qunsetenv("HZVTXL_RUN_DIRECTORY");
    qunsetenv("HZVTXL_INSTANCE_NAME");
}

} // namespace
} // namespace shelltest
