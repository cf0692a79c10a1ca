// Files the user may read but not write: the program keeps running and keeps the data.

#include "ShellFixture.h"

#include "base/Gbk.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SettingsPanel.h"
#include "skin/MessageWindow.h"
#include "support/ModalHelpers.h"
#include "support/OrdinaryUser.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TransparentLabel.h"

namespace shelltest {
namespace {

using namespace Qt::StringLiterals;

using ReadOnly = ShellTest;

// No write bit for anyone, the owner included, so opening the file for writing is refused.
constexpr QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Answers the next notice and keeps its text.
std::shared_ptr<QString> NextNotice()
{
    // The handler runs after this function has returned, so both sides share ownership of the
    // string. It stays empty if no notice appears.
    auto text = std::make_shared<QString>();
    tests::WhenModalShows<skin::MessageWindow>([text](skin::MessageWindow* window) {
        *text = window->ControlNamed<tk::TransparentLabel>(u"提示标签"_s)->Caption();
        // The caption is copied before this click, because the click dismisses the window that
        // owns the label.
        window->ControlNamed<tk::PictureButton>(u"确定按钮"_s)->click();
    });
    return text;
}

// Ends a start completely so that another can follow in the same test: windows first, then
// whatever is still pending, then the shared data.
void StopProgram(HostWindow* host)
{
    host->Destroy();
    Settle();
    ReleaseMainData();
}

TEST_F(ReadOnly, DataFileIsReadKeptAndSaidToBeReadOnly)
{
    // Permission bits do not hold root back, so the refusals expected below need an ordinary user.
    RUN_AS_ORDINARY_USER();
    // A first start makes the database; it gets one contact.
    HostWindow* first = Start({u"aa"_s});
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm) values (?)"_s, {u"张三"_s}));
    StopProgram(first);
    const QString file = RunPath(u"data/txl.dat"_s);
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The execute bit stays because on a folder it allows reaching the files inside. Only
    // creating, renaming and removing entries is refused.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

    struct Case {
        const char* label;
        bool wholeFolder; // else the file alone
    };
    // The rounds build on each other: the file is still read-only from the first when the second
    // also locks the folders.
    for (const Case& c :
         {Case{"the file", false}, Case{"the whole run folder, skins lost", true}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));
        if (c.wholeFolder) {
            // The skins are removed while the run folder is still writable, as deleting an entry
            // needs write permission on its parent.
            ASSERT_TRUE(QDir(RunPath(u"Skin"_s)).removeRecursively());
            ASSERT_TRUE(QFile::setPermissions(RunPath(u"data"_s), readable));
            ASSERT_TRUE(QFile::setPermissions(RunDirectory(), readable));
        }
        const QByteArray before = FileBytes(file);

        // The notice may come up during the start itself, so its answer is prepared beforehand.
        const auto notice = NextNotice();
        HostWindow* host = Start({u"aa"_s});
        Settle();
        EXPECT_EQ(*notice, ReadOnlyDataFileMessage());
        // Holds in the second round too, where the Skin folder is gone and nothing can be written
        // in its place.
        EXPECT_FALSE(skin::SkinEntries().IsEmpty());

        ASSERT_TRUE(MainRecordset().OpenSql(u"select xm from txlsj"_s));
        EXPECT_EQ(MainRecordset().RecordCount(), 1);
        EXPECT_FALSE(MainConnection().Execute(u"delete from txlsj"_s));
        EXPECT_FALSE(MainConnection().Execute(u"insert into txlsj (xm) values (?)"_s, {u"李四"_s}));
        // Compares the bytes after both refused statements, so even a change that leaves the
        // contact count at 1 would show.
        EXPECT_EQ(FileBytes(file), before);
        StopProgram(host);
        // Gives write permission back, without which the folders' entries could not be removed
        // later.
        QFile::setPermissions(RunDirectory(), writable);
        QFile::setPermissions(RunPath(u"data"_s), writable);
    }
}

TEST_F(ReadOnly, SettingsFileChangesFailQuietlyAndDefaultsApply)
{
    RUN_AS_ORDINARY_USER();
    struct Case {
        const char* label;
        QString settings;
        QString skin;
        int showQuery;
    };
    // The first case shows that a read-only file is still read. The second has no values at all,
    // so the defaults 橙色 and 1 apply.
    const Case cases[] = {
        {"settings of an earlier start", u"[pf]\npfys=蓝色\n[txl]\ncxck=0\n"_s, u"蓝色"_s, 0},
        {"empty settings file", QString(), u"橙色"_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = SettingsFilePath();
        // The round before left the file read-only, and the new content could not be written over
        // it.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray bytes = gbk::Encode(c.settings);
        ASSERT_TRUE(WriteFileBytes(file, bytes));
        ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));

        HostWindow* host = Start({u"aa"_s});
        EXPECT_FALSE(skin::SkinEntries().IsEmpty()); // a skin was loaded: no fatal end
        EXPECT_EQ(Program().SkinName, c.skin);
        EXPECT_EQ(Program().ShowQueryAtStart, c.showQuery);
        // A change the user makes is taken in memory and lost on disk, without a message.
        ASSERT_NE(MainWindow::Instance(), nullptr);
        MainWindow::Instance()->设置外形框().ToggleShowQueryAtStart();
        // The toggle swaps 0 and 1, so a start value of 0 gives 1 and a start value of 1 gives 0.
        EXPECT_EQ(Program().ShowQueryAtStart, 1 - c.showQuery);
        EXPECT_EQ(HostWindow::Instance(), host);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(FileBytes(file), bytes);
        StopProgram(host);
    }
}

} // namespace
} // namespace shelltest
