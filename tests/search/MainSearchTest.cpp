/*
 * Drives the main window's search through the window's own controls and checks what it leaves
 * behind in the list, the messages, the settings file and Program(). Text goes in through the edit
 * box and an Enter key, the search type through the combo box's signal, the mode through the menu
 * items. Every test logs in first, since LogIn also fills the list that a found search replaces
 * and a failed one must leave alone.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QTest>

#include "mainwindow/ContactList.h"
#include "search/MainSearch.h"
#include "support/Controls.h"
#include "support/DatabaseLock.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PopupMenu.h"

using namespace Qt::StringLiterals;

namespace {

class MainSearchTest : public tests::MainWindowFixture {
protected:
    void BeforeCreated(MainWindow& window) override { AttachSearch(window); }

    void LogIn()
    {
        Program().LoggedIn = 1;
        FillContactList(Window());
    }

    // Types the text and presses Enter in 查询框; gives the messages shown.
    QStringList Search(const QString& text)
    {
        // Enter is sent to the inner editor, so the key handling is tested along with the search.
        // An empty list as the result means that no message came up.
        return MessagesOf([&] {
            tk::EditBox* box = Named<tk::EditBox>(u"查询框");
            box->SetText(text);
            QTest::keyClick(box->Editor(), Qt::Key_Return);
        });
    }

    void ChooseType(int item) { Q_EMIT Named<tk::ComboBox>(u"查询类型组合框")->itemChosen(item); }
};

TEST_F(MainSearchTest, FoundRowsReplaceTheListByName)
{
    LogIn();
    for (const QString& name : {u"张三"_s, u"阿张"_s, u"李四"_s})
        AddContact(name, u"朋友"_s, u"5550"_s);
    ChooseType(2); // 电 话
    EXPECT_EQ(Search(u"5550"_s), QStringList{});
    // The contacts went in as 张三, 阿张, 李四 and come out by pinyin (a, li, zhang), so this order
    // can't be mistaken for the order of insertion.
    EXPECT_EQ(ListedNames(), (QStringList{u"阿张"_s, u"李四"_s, u"张三"_s}));
    const tk::ListView& list = *Named<tk::ListView>(u"通讯录列表框");
    EXPECT_EQ(list.CellText(0, 2), u"5550"_s);
    EXPECT_EQ(list.CellText(0, 4), u"阿张-手机"_s);
    EXPECT_GT(list.RowValue(0), 0);
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(Program().SearchResultsShown, 1);
    // The next typing replaces the whole text.
    EXPECT_EQ(Named<tk::EditBox>(u"查询框")->SelectedText(), u"5550"_s);

    ChooseType(1); // 姓 名
    EXPECT_EQ(Search(u"张"_s), QStringList{});
    // 张 begins one name and ends the other, so the mode in force here matches a part anywhere in
    // the name; 李四 drops out.
    EXPECT_EQ(ListedNames(), (QStringList{u"阿张"_s, u"张三"_s}));
}

TEST_F(MainSearchTest, NothingFoundKeepsTheListAndTheViewButtonStillReloads)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    AddContact(u"李四"_s, u"朋友"_s);
    // Empty text is refused before the list or SearchResultsShown is touched.
    EXPECT_EQ(Search(QString()), QStringList{u"请输入要查询的内容！"_s});
    EXPECT_EQ(Program().SearchResultsShown, 0);

    Search(u"张三"_s);
    ASSERT_EQ(ListedNames(), QStringList{u"张三"_s});
    EXPECT_EQ(Search(u"王五"_s), QStringList{u"没有找到相关信息！"_s});
    // A miss keeps the rows of the last search that found something, and with them the flag that
    // results are on show.
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});
    EXPECT_EQ(Program().SearchResultsShown, 1);
    Named<tk::PictureButton>(u"查看按钮")->click();
    // The reload brings back 李四, whom the search had taken off the list, and clears the flag.
    EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"张三"_s}));
    EXPECT_EQ(Program().SearchResultsShown, 0);
}

TEST_F(MainSearchTest, TypeAndModeShowAtOnceAndSurviveARestart)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    // Some text has to be there first, or the check that choosing a type empties the box would
    // prove nothing.
    Named<tk::EditBox>(u"查询框")->SetText(u"x"_s);
    ChooseType(3);
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->Caption(), u"传 真 ："_s);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxlx1"_s), u"传 真 ："_s);
    EXPECT_EQ(Named<tk::EditBox>(u"查询框")->Text(), QString());

    Window().菜单().Item(u"精确查询"_s)->trigger();
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->TextColor(), QColor(255, 80, 128));
    EXPECT_TRUE(Window().菜单().IsChecked(u"精确查询"_s));
    EXPECT_FALSE(Window().菜单().IsChecked(u"模糊查询"_s));
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxfs1"_s), u"1"_s);

    // A new start reads the mode from the file and the window the caption.
    Program().MainExactSearch = ReadSettingAsInteger(u"txl"_s, u"cxfs1"_s);
    Recreate();
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->Caption(), u"传 真 ："_s);
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->TextColor(), QColor(255, 80, 128));
    EXPECT_TRUE(Window().菜单().IsChecked(u"精确查询"_s));
    // Exact on the fax column alone.
    EXPECT_EQ(Search(u"张三-传真"_s), QStringList{});
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});
    // 传真 is just a part of the stored 张三-传真, so exact mode refuses it; the same text is found at
    // the end, once the fuzzy mode is back.
    EXPECT_EQ(Search(u"传真"_s), QStringList{u"没有找到相关信息！"_s});

    Window().菜单().Item(u"模糊查询"_s)->trigger();
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->TextColor(), QColor(0, 0, 0));
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxfs1"_s), u"0"_s);
    EXPECT_EQ(Program().MainExactSearch, 0);
    EXPECT_EQ(Search(u"传真"_s), QStringList{});
}

TEST_F(MainSearchTest, ABookLockedByAnotherProgramIsSaidToBeBusyNotEmpty)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    AddContact(u"李四"_s, u"朋友"_s);
    Search(u"张三"_s);
    ASSERT_EQ(ListedNames(), QStringList{u"张三"_s});

    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    QStringList shown;
    const qint64 waited = tests::MillisecondsOf([&] { shown = Search(u"李四"_s); });
    EXPECT_EQ(shown, QStringList{DatabaseBusyMessage()});
    EXPECT_LT(waited, 3000); // one wait of about 2 s, not one per statement
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});

    // A lock that another program lets go of within the wait costs nothing.
    lock.ReleaseAfter(300);
    EXPECT_EQ(Search(u"李四"_s), QStringList{});
    EXPECT_EQ(ListedNames(), QStringList{u"李四"_s});
}

} // namespace
