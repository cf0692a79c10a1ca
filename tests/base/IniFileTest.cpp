#include "base/IniFile.h"
#include "base/FileLock.h"
#include "base/Gbk.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "base/Settings.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <QTemporaryDir>
#include <QThread>
#include <utility>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/FileBytes.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using tests::FileBytes;

// An ASSERT in a helper leaves only the helper, so the calling test goes on after a failed open.
// The file is closed on return, which puts the bytes on disk before the caller reads them.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One lookup in one file text. The strings are read as Latin-1, so the table stays with ASCII.
struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

// The way the profile functions read a file.
const ReadCase ReadCases[] = {
    {"[txl]\r\ncxfs=1\r\n", "txl", "cxfs", "1"},
    {"[txl]\ncxfs=1\n", "txl", "cxfs", "1"},
    {"[TXL]\r\nCxFs=1\r\n", "txl", "cxfs", "1"},
    {"  [ txl ]  \r\n  cxfs  =   a b  \r\n", "txl", "cxfs", "a b"},
    {"[txl]\r\ncxfs=\r\n", "txl", "cxfs", ""},
    {"[txl]\r\ncxfs\r\n", "txl", "cxfs", ""},
    {"[txl]\r\ncxfs=1\r\n", "txl", "cxck", ""},
    {"[txl]\r\ncxfs=1\r\n", "pf", "cxfs", ""},
    {"cxfs=1\r\n[txl]\r\n", "txl", "cxfs", ""},
    {"[pf]\r\ncxfs=2\r\n[txl]\r\ncxfs=1\r\n", "txl", "cxfs", "1"},
    {"[txl]\r\ncxfs=1\r\ncxfs=2\r\n", "txl", "cxfs", "1"},
    {"[txl]\r\n;cxfs=2\r\ncxfs=1\r\n", "txl", "cxfs", "1"},
    {"[txl]\r\ncxlx=\"  x  \"\r\n", "txl", "cxlx", "  x  "},
    {"[txl]\r\ncxlx='a'\r\n", "txl", "cxlx", "a"},
    {"[txl]\r\ncxlx=\"a'\r\n", "txl", "cxlx", "\"a'"},
    {"[txl]\r\nk=a=b\r\n", "txl", "k", "a=b"},
    {"[txl]\r\ncxfs=1", "txl", "cxfs", "1"},
    {"", "txl", "cxfs", ""},
};

TEST(IniDocument, ReadsLikeTheProfileFunctions)
{
    // A missing key, a missing section and a key without a value all read as the empty string, so
    // the caller cannot tell them apart. Of equal keys the first wins, and a key before any
    // section belongs to none. Quotes come off only as a matching pair: 'a' becomes a, but "a'
    // stays whole.
    for (const ReadCase& c : ReadCases) {
        const IniDocument doc{QByteArray(c.file)};
        EXPECT_EQ(doc.Value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.expected))
            << c.file;
    }
}

TEST(IniDocument, MatchesChineseNamesByTextNotByBytes)
{
    // 岚 and 舟 in GBK; "\x8c\x41" and "\x8c\x61" differ only in the ASCII case of the
    // trail byte and must not be taken for one another.
    const IniDocument doc{QByteArray("[\xe1\xb0]\r\n\x8c\x41=upper\r\n\x8c\x61=lower\r\n")};
    // The lower-case name is the second entry. Had the two names been taken as equal, the first
    // match would win and this would read upper.
    EXPECT_EQ(doc.Value(gbk::Decode("\xe1\xb0"), gbk::Decode("\x8c\x61")), QStringLiteral("lower"));
    EXPECT_EQ(doc.Value(gbk::Decode("\xe1\xb0"), gbk::Decode("\x8c\x41")), QStringLiteral("upper"));
}

TEST(IniDocument, CutsLongValuesToTheReadBuffer)
{
    // The limit counts GBK bytes, not characters; for ASCII the two are the same, so exactly the
    // 50 extra characters are cut.
    const QByteArray longAscii(IniDocument::MaxValueBytes + 50, 'x');
    IniDocument doc{"[a]\r\nk=" + longAscii + "\r\n"};
    EXPECT_EQ(doc.Value(QStringLiteral("a"), QStringLiteral("k")),
              QString(IniDocument::MaxValueBytes, u'x'));

    // A double-byte character across the limit is dropped, not split.
    const QByteArray straddling = QByteArray(IniDocument::MaxValueBytes - 1, 'x') + "\xe1\xb0";
    // The lead byte would be the last byte allowed and the trail byte the first one over, so the
    // value ends one byte short of the limit.
    doc = IniDocument{"[a]\r\nk=" + straddling + "\r\n"};
    EXPECT_EQ(doc.Value(QStringLiteral("a"), QStringLiteral("k")),
              QString(IniDocument::MaxValueBytes - 1, u'x'));

    // A value of exactly the limit is kept whole, which guards against cutting one byte too early.
    const QByteArray exact(IniDocument::MaxValueBytes, 'y');
    doc = IniDocument{"[a]\r\nk=" + exact + "\r\n"};
    EXPECT_EQ(gbk::Encode(doc.Value(QStringLiteral("a"), QStringLiteral("k"))), exact);
}

// The file text before and after one SetValue call, compared byte for byte.
struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Sections and keys are found whatever their case and keep the spelling in the file. The replaced
// line itself is rewritten without padding: "  CXCK = 0 " becomes CXCK=1. The line end is taken
// from the text already there, and CRLF is used when there is none to copy. In the last row CR and
// LF each become a space, which is why two spaces stand before b=1.
const WriteCase WriteCases[] = {
    // A new file gets Windows line ends.
    {"", "txl", "cxck", "1", "[txl]\r\ncxck=1\r\n"},
    // Replacing keeps the key's spelling and every other line.
    {"; note\r\n[TXL]\r\n  CXCK = 0 \r\nother=x\r\n\r\n[pf]\r\npfys=a\r\n", "txl", "cxck", "1",
     "; note\r\n[TXL]\r\nCXCK=1\r\nother=x\r\n\r\n[pf]\r\npfys=a\r\n"},
    // A new key goes after the section's last line, before the blank line.
    {"[txl]\r\na=1\r\n\r\n[pf]\r\n", "txl", "b", "2", "[txl]\r\na=1\r\nb=2\r\n\r\n[pf]\r\n"},
    {"[txl]\r\na=1\r\n\r\n", "TXL", "b", "2", "[txl]\r\na=1\r\nb=2\r\n\r\n"},
    // LF files stay LF; a last line without its end gets one.
    {"[pf]\npfys=a", "txl", "cxck", "1", "[pf]\npfys=a\n[txl]\ncxck=1\n"},
    {"[txl]", "txl", "cxck", "1", "[txl]\r\ncxck=1\r\n"},
    // Only the first of two equal keys is replaced.
    {"[t]\r\nk=1\r\nk=2\r\n", "t", "k", "3", "[t]\r\nk=3\r\nk=2\r\n"},
    // A line break in a value cannot start a new line.
    {"", "t", "k", "a\r\nb=1", "[t]\r\nk=a  b=1\r\n"},
};

TEST(IniDocument, WritesKeepTheRestOfTheFile)
{
    for (const WriteCase& c : WriteCases) {
        IniDocument doc{QByteArray(c.before)};
        ASSERT_TRUE(doc.SetValue(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QString::fromLatin1(c.value)));
        EXPECT_EQ(doc.ToBytes(), QByteArray(c.after)) << c.before;
    }
    IniDocument doc;
    // An empty section or key name is refused, and a key of one space counts as empty. A refused
    // call must leave the document as it was, here without any bytes.
    EXPECT_FALSE(doc.SetValue(QString(), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(doc.SetValue(QStringLiteral("s"), QStringLiteral(" "), QStringLiteral("v")));
    EXPECT_TRUE(doc.ToBytes().isEmpty());
}

TEST(IniDocument, LoadsFromADevice)
{
    QByteArray bytes("[txl]\r\ncxfs=1\r\n");
    // The buffer is passed on without being opened, so Load has to open the device itself.
    QBuffer buffer(&bytes);
    IniDocument doc;
    ASSERT_TRUE(doc.Load(buffer));
    EXPECT_EQ(doc.Value(QStringLiteral("txl"), QStringLiteral("cxfs")), QStringLiteral("1"));
}

// Gives each test an empty folder as the run directory. Program() is global, so it is reset before
// and after every test; otherwise a later test could write into a folder that no longer exists.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Resets everything first and sets the directory afterwards, since the reset would clear
        // it again.
        Program() = ProgramState{};
        Program().RunDirectory = dir_.path();
    }
    void TearDown() override { Program() = ProgramState{}; }
    QString Path() const { return dir_.filePath(QStringLiteral("config.ini")); }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    // Reading must not create the file as a side effect; only the first write does.
    EXPECT_EQ(ReadSetting(QStringLiteral("pf"), QStringLiteral("pfys")), QString());
    EXPECT_FALSE(QFile::exists(Path()));

    ASSERT_TRUE(WriteSetting(QStringLiteral("pf"), QStringLiteral("pfys"), QStringLiteral("橙色")));
    ASSERT_TRUE(
        WriteSetting(QStringLiteral("txl"), QStringLiteral("cxlx"), QStringLiteral("姓 名 ：")));
    // Looks the value up in capitals although it was written in small letters.
    EXPECT_EQ(ReadSetting(QStringLiteral("PF"), QStringLiteral("PFYS")), QStringLiteral("橙色"));
    // GBK on disk, CRLF line ends, as Windows writes it.
    EXPECT_EQ(FileBytes(Path()), "[pf]\r\npfys=\xb3\xc8\xc9\xab\r\n"
                                 "[txl]\r\ncxlx=\xd0\xd5 \xc3\xfb \xa3\xba\r\n");
    EXPECT_EQ(SettingsFilePath(), Path());

    // Without a run directory there is no path, and the write fails instead of landing in the
    // current folder.
    Program().RunDirectory.clear();
    EXPECT_EQ(SettingsFilePath(), QString());
    EXPECT_FALSE(WriteSetting(QStringLiteral("pf"), QStringLiteral("pfys"), QStringLiteral("x")));
}

TEST_F(IniFileTest, ChineseSectionsAndKeysRoundTrip)
{
    IniFile file(Path());
    ASSERT_TRUE(file.Write(QStringLiteral("分组"), QStringLiteral("名称"), QStringLiteral("同事")));
    EXPECT_EQ(file.Read(QStringLiteral("分组"), QStringLiteral("名称")), QStringLiteral("同事"));
    // Compares the encoded bytes as well, since a wrong encoding used for both writing and reading
    // would still round-trip.
    EXPECT_TRUE(FileBytes(Path()).startsWith(gbk::Encode(QStringLiteral("[分组]\r\n名称=同事"))));
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFile)
{
    const QByteArray old("[txl]\r\ncxck=1\r\n");
    WriteAll(Path(), old);

    // Let the file size limit stop the write half way.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // The old limit is kept so that it can be put back. The signal is ignored beforehand because
    // its default action ends the process; ignored, the write fails with an error instead.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // The old file has 15 bytes and fits under the limit. The new one would need 522, so its write
    // breaks off at 64.
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written =
        IniFile(Path()).Write(QStringLiteral("txl"), QStringLiteral("cxlx"), QString(500, u'x'));
    // The limit and the signal handling apply to the whole process, so both are restored before
    // any check can leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(FileBytes(Path()), old);
    // The listing would also show a half-written temporary file left beside the settings, unless
    // its name were hidden.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("config.ini")});
}

TEST_F(IniFileTest, UnreadableFileIsNotReplaced)
{
    // A folder in the file's place cannot be read; writing must not clobber it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("config.ini")));
    // A write has to read the old content first, and when that fails it must report failure
    // instead of starting from an empty document. Reading a setting from the same place just gives
    // the empty string.
    EXPECT_FALSE(WriteSetting(QStringLiteral("txl"), QStringLiteral("cxck"), QStringLiteral("1")));
    EXPECT_EQ(ReadSetting(QStringLiteral("txl"), QStringLiteral("cxck")), QString());
}

TEST_F(IniFileTest, WritersAtTheSameTimeKeepEachOthersKeys)
{
    // Each writer changes its own key again and again; without turns, one writer's replace
    // would drop a key another had just added.
    constexpr int writers = 6;
    constexpr int rounds = 40;
    const QString path = Path();
    std::vector<std::thread> threads;
    // Writers 0, 2 and 4 share section s0 and writers 1, 3 and 5 share s1, while each key has a
    // single writer. Clashes therefore happen both within a section and between sections.
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([path, w] {
            // Each thread has its own IniFile and shares nothing but the path, so the turns cannot
            // depend on a common object.
            const IniFile file(path);
            for (int r = 0; r < rounds; ++r)
                file.Write(QStringLiteral("s%1").arg(w % 2), QStringLiteral("k%1").arg(w),
                           QString::number(r));
        });
    for (std::thread& t : threads)
        t.join();

    // Every writer's last round wrote 39. A key that is missing or holds an older number means
    // that another writer's replace undid the change.
    const IniFile file(path);
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(file.Read(QStringLiteral("s%1").arg(w % 2), QStringLiteral("k%1").arg(w)),
                  QString::number(rounds - 1))
            << w;
    // The lock file is hidden; the folder shows only the settings file.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("config.ini")});
}

TEST_F(IniFileTest, ALockHeldElsewhereDelaysAWriteByASecondAtMost)
{
    // Uses the flock program so that the lock is really held by another process.
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "flock is missing (Debian package util-linux)";
    // This first write also creates the lock file that the steps below inspect and lock.
    ASSERT_TRUE(WriteSetting(QStringLiteral("txl"), QStringLiteral("cxck"), QStringLiteral("1")));
    const QString lockPath = dir_.filePath(QStringLiteral(".config.ini.lock"));
    // Only its owner may open the lock file: no one else can hold the turn.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(lockPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another program takes the lock and keeps it.
    QProcess holder;
    // Holds the lock for as long as sleep runs. Ten seconds is well beyond the wait being
    // measured, so the lock does not come free by itself in the meantime.
    holder.start(flock,
                 {QStringLiteral("-x"), lockPath, QStringLiteral("sleep"), QStringLiteral("10")});
    ASSERT_TRUE(holder.waitForStarted(5000));
    // Tells whether someone else has the lock by trying to take it without waiting. A lock of this
    // kind belongs to the opened file, so a fresh open competes even within one process. If the
    // try succeeds, closing the descriptor gives the lock back at once.
    const auto held = [&] {
        const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
        const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return taken;
    };
    QElapsedTimer waited;
    waited.start();
    // A started process need not have taken the lock yet, so this asks every 10 ms for up to five
    // seconds. Timing the write any earlier could measure a free lock.
    while (!held() && waited.elapsed() < 5000)
        QThread::msleep(10);
    ASSERT_TRUE(held());

    QElapsedTimer clock;
    clock.start();
    const bool written =
        WriteSetting(QStringLiteral("txl"), QStringLiteral("cxfs"), QStringLiteral("1"));
    // Taken before the holder is stopped, so that stopping it does not count as waiting.
    const qint64 elapsed = clock.elapsed();
    holder.kill();
    holder.waitForFinished(5000);

    // The write goes ahead without the lock once the wait is over, so a stuck program cannot block
    // settings for good.
    EXPECT_TRUE(written);
    EXPECT_GE(elapsed, FileLockWaitMs - 50); // it did wait its turn for a while
    // The second of slack above the wait leaves room for a slow machine; the lower bound allows
    // only 50 ms.
    EXPECT_LT(elapsed, FileLockWaitMs + 1000);
    // The new key is there and the earlier one survived, so the late write still started from the
    // current file.
    EXPECT_EQ(ReadSetting(QStringLiteral("txl"), QStringLiteral("cxfs")), QStringLiteral("1"));
    EXPECT_EQ(ReadSetting(QStringLiteral("txl"), QStringLiteral("cxck")), QStringLiteral("1"));
}

// One stored text with its two readings, which follow different rules and can disagree.
struct NumberCase {
    const char* text;
    int number;
    bool isOne;
};

// The integer is cut toward zero, while the test for one allows a tiny difference: 0.99999995 is
// the integer 0 and still counts as one. 1.00000005 is close enough to one, 1.0000002 is not. Text
// that is no finite number gives 0, and a number too large for an int stops at 2147483647.
const NumberCase NumberCases[] = {
    {"", 0, false},          {"abc", 0, false},       {"1", 1, true},
    {" 1 ", 1, true},        {"1.00000005", 1, true}, {"1.0000002", 1, false},
    {"0.99999995", 0, true}, {"2.9", 2, false},       {"-2.9", -2, false},
    {"1e400", 0, false},     {"inf", 0, false},       {"99999999999", 2147483647, false},
};

// Each setting reads its stored text by its own rule, and an empty one as its default.
TEST_F(IniFileTest, EverySettingReadsByItsOwnRule)
{
    struct Flag {
        const settings::Setting<settings::Flag>* setting;
        const char* stored;
        bool value;
    };
    // The two flags have opposite defaults, so empty text reads as true for one and false for the
    // other. Both accept a number very close to 1.
    const Flag flags[] = {
        {&settings::ShowQueryAtStart, "", true}, // missing: open it
        {&settings::ShowQueryAtStart, "0", false},
        {&settings::ShowQueryAtStart, "0.99999995", true},
        {&settings::MainPasswordHintDismissed, "", false},
        {&settings::MainPasswordHintDismissed, "1.00000005", true},
    };
    for (const Flag& c : flags) {
        // Storing an empty text has the same effect for the reader as a missing key, so the rows
        // need no fresh file.
        WriteSetting(c.setting->Section(), c.setting->Key(), QString::fromLatin1(c.stored));
        EXPECT_EQ(c.setting->Read(), c.value) << c.setting->Key().toStdString() << " " << c.stored;
    }
    // The match modes are exact when the number truncated toward zero is 1.
    for (const auto& [stored, exact] :
         {std::pair{"1", true}, {"1.9", true}, {"0.99999995", false}, {"2", false}, {"", false}}) {
        // 0.99999995 is cut to 0 and so is not exact here, though the same text switches a flag
        // on.
        WriteSetting(u"txl"_s, u"cxfs"_s, QString::fromLatin1(stored));
        EXPECT_EQ(settings::QueryExactSearch.Read(), exact) << stored;
    }
    // Always on top only for the text "1".
    for (const auto& [stored, on] : {std::pair{"1", true}, {"1.0", false}, {"", false}}) {
        WriteSetting(u"txl"_s, u"zzzq"_s, QString::fromLatin1(stored));
        EXPECT_EQ(settings::AlwaysOnTop.Read(), on) << stored;
    }
    // None of these has been written in this test, so each Read gives its default. StoredText
    // shows what is really in the file, which is nothing.
    EXPECT_EQ(settings::QuerySearchType.Read(), u"快速查询："_s);
    EXPECT_EQ(settings::SkinColour.Read(), u"橙色"_s);
    EXPECT_EQ(settings::SkinColour.StoredText(), QString());
    WriteSetting(u"cx"_s, u"hwnd"_s, u"12.7"_s);
    // Cut, not rounded: 12.7 gives 12.
    EXPECT_EQ(settings::MainWindowHandle.Read(), 12);
    WriteSetting(u"txl"_s, u"tishi"_s, u"0.5"_s);
    EXPECT_EQ(settings::HelpTip.Read(), 0.5);
    // The sync interval: whole minutes, anything not positive the default 30.
    for (const auto& [stored, minutes] : {std::pair{"", 30},
                                          {"0", 30},
                                          {"-5", 30},
                                          {"abc", 30},
                                          {"0.9", 30},
                                          {"1", 1},
                                          {"45.7", 45}}) {
        // The number is cut before it is checked: 0.9 becomes 0 and so gives 30, while 45.7
        // becomes 45.
        WriteSetting(u"tb"_s, u"fz"_s, QString::fromLatin1(stored));
        EXPECT_EQ(settings::SyncMinutes.Read(), minutes) << stored;
    }
}

TEST_F(IniFileTest, SettingsWriteTheirTextAndTheDefaultOnlyWhenEmpty)
{
    // Reads the raw text back below, because a typed read would hide a wrong spelling: the on-top
    // setting accepts only "1".
    settings::AlwaysOnTop.Write(true);
    settings::QueryExactSearch.Write(false);
    settings::QueryLeft.Write(-12);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"zzzq"_s), u"1"_s);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxfs"_s), u"0"_s);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzX"_s), u"-12"_s);

    // This key has not been written yet, so the default is stored as text.
    settings::ShowQueryAtStart.WriteDefaultWhenEmpty();
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxck"_s), u"1"_s);
    settings::SkinColour.Write(u"蓝色"_s);
    // A value is already there, so this must leave it alone and not put the default colour back.
    settings::SkinColour.WriteDefaultWhenEmpty();
    EXPECT_EQ(ReadSetting(u"pf"_s, u"pfys"_s), u"蓝色"_s);
}

// Puts the file's modification time `secondsAgo` into the past, as a file from an earlier run
// has it.
void Age(const QString& path, int secondsAgo)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
                                 QFileDevice::FileModificationTime));
}

TEST_F(IniFileTest, SettingsAreReadFromTheFileOnceWhileItStaysTheSame)
{
    WriteAll(Path(), "[txl]\r\ncxfs=1\r\ncxck=0\r\n[pf]\r\npfys=x\r\n");
    Age(Path(), 3600);
    const quint64 before = SettingsFileLoads();
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(settings::QueryExactSearch.Read());
        EXPECT_FALSE(settings::ShowQueryAtStart.Read());
        EXPECT_EQ(settings::SkinColour.Read(), u"x"_s);
    }
    EXPECT_EQ(SettingsFileLoads() - before, 1u);
}

// Another copy of the program writes the file while this one holds it in memory: each way it
// can change is seen at the next read, also when the size stays the same.
TEST_F(IniFileTest, AnotherWritersChangeIsSeenAtTheNextRead)
{
    const QByteArray first("[txl]\r\ncxlx=aaaa\r\n");
    const QByteArray second("[txl]\r\ncxlx=bbbb\r\n");
    const QString sh = QStandardPaths::findExecutable(u"sh"_s);
    struct Change {
        const char* how;
        std::function<void()> write;
    };
    const std::vector<Change> changes = {
        {"rewritten in place, its time put back",
         [&] {
             const QDateTime was = QFileInfo(Path()).lastModified();
             WriteAll(Path(), second);
             QFile file(Path());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(was, QFileDevice::FileModificationTime));
         }},
        {"rewritten with a later time",
         [&] {
             WriteAll(Path(), second);
             Age(Path(), 1800);
         }},
        {"replaced by rename",
         [&] {
             WriteAll(Path() + u".new"_s, second);
             ASSERT_EQ(::rename(QFile::encodeName(Path() + u".new"_s).constData(),
                                QFile::encodeName(Path()).constData()),
                       0);
         }},
        {"written by a second process",
         [&] {
             ASSERT_FALSE(sh.isEmpty()) << "no sh";
             ASSERT_EQ(
                 QProcess::execute(
                     sh, {u"-c"_s, u"printf '[txl]\\r\\ncxlx=bbbb\\r\\n' > \"$0\""_s, Path()}),
                 0);
         }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(Path())); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        WriteAll(Path(), first);
        // A file just written: a second write in the same tick of the file system's clock
        // leaves the same time on it.
        if (std::string_view(change.how) != "rewritten in place, its time put back")
            Age(Path(), 3600);
        ASSERT_EQ(settings::QuerySearchType.StoredText(), u"aaaa"_s);
        change.write();
        const QString expected = QFile::exists(Path()) ? u"bbbb"_s : QString();
        EXPECT_EQ(settings::QuerySearchType.StoredText(), expected);
        // And a write of this copy keeps the other writer's change.
        ASSERT_TRUE(settings::QueryOpacity.Write(200));
        EXPECT_EQ(settings::QuerySearchType.StoredText(), expected);
        EXPECT_EQ(settings::QueryOpacity.Read(), 200);
    }
}

// A write from the copy in memory must not stand in for the file: the bytes another writer
// left are the ones that are changed, line for line.
TEST_F(IniFileTest, AWriteChangesOnlyItsLineOfWhatIsOnDisk)
{
    const QByteArray before = gbk::Encode(
        u"; 岚舟\r\n[pf]\r\npfys=橙色\r\n\r\n[txl]\nZZZQ = 1 \r\ncxlx=姓名：\r\n[tb]\r\nfz=5"_s);
    WriteAll(Path(), before);
    ASSERT_EQ(settings::SkinColour.Read(), u"橙色"_s);
    const QByteArray changed = QByteArray(before).replace("fz=5", "fz=7");
    WriteAll(Path(), changed);

    ASSERT_TRUE(settings::SkinColour.Write(u"橙色"_s));
    EXPECT_EQ(FileBytes(Path()), changed);
    ASSERT_TRUE(settings::AlwaysOnTop.Write(false));
    EXPECT_EQ(FileBytes(Path()), QByteArray(changed).replace("ZZZQ = 1 ", "ZZZQ=0"));
    EXPECT_EQ(settings::SyncMinutes.Read(), 7);
}

// The sync thread reads settings while the window writes them (run under ThreadSanitizer in
// CI): each read gives a value some write left, never a torn or empty one.
TEST_F(IniFileTest, ReadsFromTwoThreadsWhileAThirdWrites)
{
    ASSERT_TRUE(settings::SyncMinutes.Write(1));
    ASSERT_TRUE(settings::SyncServer.Write(u"https://dav.example"_s));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    const auto reader = [&] {
        while (!done.load()) {
            const int minutes = settings::SyncMinutes.Read();
            if (minutes < 1 || minutes > 20 ||
                settings::SyncServer.Read() != u"https://dav.example"_s)
                wrong.fetch_add(1);
        }
    };
    std::thread a(reader);
    std::thread b(reader);
    for (int i = 1; i <= 20; ++i)
        settings::SyncMinutes.Write(i);
    done = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(settings::SyncMinutes.Read(), 20);
}

TEST(SettingNumbers, ConvertLikeTheProgramAlwaysHas)
{
    for (const NumberCase& c : NumberCases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(SettingAsInteger(text), c.number) << c.text;
        EXPECT_EQ(SettingIsOne(text), c.isOne) << c.text;
    }
}

} // namespace
