// Both search boxes following the typing once it pauses, and the keys of the quick-query box.
// Waiting is the event loop's: the pause timer fires on its own, nothing sleeps.

#include "mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "access/MainLogin.h"
#include "access/QueryLoginView.h"
#include "mainwindow/ContactList.h"
#include "search/MainSearch.h"
#include "search/QueryWindow.h"
#include "support/Controls.h"
#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/ListView.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ShapeBox.h"

using namespace Qt::StringLiterals;

namespace {

// Gives each test five contacts, a logged-in program and a filled contact list in the main window.
// The quick-query window is made only when a test first asks for it, so tests of the main box run
// without a second window.
class SearchAsTypedTest : public tests::MainWindowFixture {
protected:
    void BeforeCreated(MainWindow& window) override { AttachSearch(window); }

    // The base set-up comes first because the contacts and the list need what it creates. The list
    // is filled last, once the contacts are in and the login flag is set.
    void SetUp() override
    {
        tests::MainWindowFixture::SetUp();
        // Bob alone has a number with dashes, which the digit searches must see through. The
        // others share 5550, so a search for his digits cannot bring them in.
        for (const QString& name : {u"Alice"_s, u"Alan"_s, u"Bob"_s, u"张三"_s, u"李四"_s})
            AddContact(name, u"朋友"_s, name == u"Bob"_s ? u"138-0013-8000"_s : u"5550"_s);
        Program().LoggedIn = true;
        FillContactList(Window());
    }
    void TearDown() override
    {
        // The quick window goes before the base fixture takes the program down. Where a test never
        // opened it, or deleted it itself, the QPointer holds null and the delete does nothing.
        delete query.data();
        tests::MainWindowFixture::TearDown();
    }

    tk::EditBox& MainBox() { return *Named<tk::EditBox>(u"查询框"); }
    // Looks the timer up by object name among the direct children of the window only, so a timer
    // of that name deeper down is not found.
    QTimer& MainPause()
    {
        return *Window().findChild<QTimer*>(u"查询停顿"_s, Qt::FindDirectChildrenOnly);
    }
    // Types as the keyboard does, key by key.
    static void Type(tk::EditBox& box, const QString& keys)
    {
        // The key events go straight to the editor whatever has the focus; the focus is set for
        // the tests that check afterwards where it is.
        box.SetFocus();
        QTest::keyClicks(box.Editor(), keys);
    }
    static void Erase(tk::EditBox& box)
    {
        // One Backspace per pass until the text is gone. The cursor must stand behind the text, as
        // it does after typing, or the loop would not end.
        while (!box.Text().isEmpty())
            QTest::keyClick(box.Editor(), Qt::Key_Backspace);
    }
    // Runs the event loop until the condition holds, for 2000 ms at most, and returns whether it
    // came to hold. A test expecting false therefore spends the whole two seconds.
    template <class Condition> static bool Until(Condition condition)
    {
        return QTest::qWaitFor(condition, 2000);
    }

    QueryWindow& Query()
    {
        // One window serves a whole test. Once it is deleted the QPointer reads null, and the next
        // call builds a fresh one.
        if (!query) {
            // Shown and active: the tests look at where the keyboard focus goes.
            query = new QueryWindow;
            query->LoadModeless(true);
            query->activateWindow();
            // Lets the pending show and activation events through, so that focus checks see their
            // effect.
            QCoreApplication::processEvents();
        }
        return *query;
    }
    // Goes through Query(), so even a plain lookup opens the quick window if there is none yet.
    template <class T> T* InQuery(QStringView name) { return tests::Named<T>(Query(), name); }
    tk::EditBox& QueryBox() { return *InQuery<tk::EditBox>(u"查询框"); }

    QPointer<QueryWindow> query;
};

// The order of the list, not the order of entry: Latin names first, then 李四 (li) before 张三
// (zhang).
const QStringList kEveryone = {u"Alan"_s, u"Alice"_s, u"Bob"_s, u"李四"_s, u"张三"_s};

TEST_F(SearchAsTypedTest, TheListFollowsTheBoxOnceTypingPauses)
{
    Window().SwitchPanel(u"查询"_s);
    ASSERT_EQ(ListedNames(), kEveryone);
    // MessagesOf collects the messages shown while the lambda runs; searches started by typing
    // must add none, whatever they find.
    const QStringList shown = MessagesOf([&] {
        Type(MainBox(), u"al"_s);
        // Every key restarts the pause: nothing is searched while the keys come.
        EXPECT_TRUE(MainPause().isActive());
        EXPECT_EQ(ListedNames(), kEveryone);
        EXPECT_TRUE(Until([&] { return ListedNames() == QStringList{u"Alan"_s, u"Alice"_s}; }));
        EXPECT_TRUE(Program().SearchResultsShown);

        // Nobody matching: an empty list, no message.
        Type(MainBox(), u"x"_s);
        // The box now holds "alx", which fits none of the five names.
        EXPECT_TRUE(Until([&] { return ListedNames().isEmpty(); }));

        // An emptied box shows everyone again.
        Erase(MainBox());
        EXPECT_TRUE(Until([&] { return ListedNames() == kEveryone; }));
        EXPECT_FALSE(Program().SearchResultsShown);
    });
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(MainPause().interval(), SearchTypingPauseMs);
}

TEST_F(SearchAsTypedTest, EnterSearchesAtOnceAndExactModeWaitsForIt)
{
    Window().SwitchPanel(u"查询"_s);
    Type(MainBox(), u"bob"_s);
    QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    // Read right after the key with no wait, so Enter must have searched before the event
    // returned. The lower-case "bob" also shows that letter case does not count.
    EXPECT_EQ(ListedNames(), QStringList{u"Bob"_s});
    // Enter ends the pause the typing had started; otherwise the same search would run a second
    // time.
    EXPECT_FALSE(MainPause().isActive());

    Program().MainExactSearch = true;
    Erase(MainBox());
    Type(MainBox(), u"Alice"_s);
    EXPECT_FALSE(MainPause().isActive());
    // Bob is still listed although the box was emptied and now holds another name: in exact mode
    // neither erasing nor typing searches.
    EXPECT_EQ(ListedNames(), QStringList{u"Bob"_s});
    QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    EXPECT_EQ(ListedNames(), QStringList{u"Alice"_s});
}

TEST_F(SearchAsTypedTest, PhoneDigitsFindANumberWrittenWithDashes)
{
    Window().SwitchPanel(u"查询"_s);
    // 138-0013-8000 without its dashes is 13800138000, which starts with 1380013.
    Type(MainBox(), u"1380013"_s);
    EXPECT_TRUE(Until([&] { return ListedNames() == QStringList{u"Bob"_s}; }));
}

TEST_F(SearchAsTypedTest, TheMainBoxFindsNamesByPinyinAndNumbersByTheirDigits)
{
    AddContact(u"曾志伟"_s, u"同事"_s, u"010 6123 4567"_s);
    Window().SwitchPanel(u"查询"_s);
    // The whole syllable "zhang" and then only the first letter of "san".
    Type(MainBox(), u"zhangs"_s);
    EXPECT_TRUE(Until([&] { return ListedNames() == QStringList{u"张三"_s}; }));
    Erase(MainBox());
    Type(MainBox(), u"zeng zw"_s); // a surname by its surname reading
    // "zeng" is 曾, then z and w stand for 志 and 伟.
    EXPECT_TRUE(Until([&] { return ListedNames() == QStringList{u"曾志伟"_s}; }));

    // Enter runs the same search at once; exact mode widens nothing.
    MainBox().SetText(u"li si"_s);
    QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    EXPECT_EQ(ListedNames(), QStringList{u"李四"_s});
    MainBox().SetText(u"0106123"_s);
    QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    // 010 6123 4567 without its spaces is 01061234567, which starts with 0106123.
    EXPECT_EQ(ListedNames(), QStringList{u"曾志伟"_s});
    Program().MainExactSearch = true;
    MainBox().SetText(u"李四"_s);
    QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    EXPECT_EQ(ListedNames(), QStringList{u"李四"_s});
    // The pinyin that found 李四 a moment ago finds nobody in exact mode. Enter says so with a
    // message, while a search started by typing stays silent.
    const QStringList shown = MessagesOf([&] {
        MainBox().SetText(u"lisi"_s);
        QTest::keyClick(MainBox().Editor(), Qt::Key_Return);
    });
    EXPECT_EQ(shown, QStringList{u"没有找到相关信息！"_s});
}

TEST_F(SearchAsTypedTest, TheQuickBoxFindsNamesByPinyinAndNumbersByTheirDigits)
{
    // Both new names fit "zhang w", and 张三 does not because its second syllable starts with s.
    // That makes a result of exactly two.
    AddContact(u"张伟"_s, u"同事"_s);
    AddContact(u"张薇"_s, u"同事"_s);
    Query().ShowLoggedInLook();
    const QStringList shown = MessagesOf([&] {
        Type(QueryBox(), u"lisi"_s);
        // A single match opens the box with the contact's details; several matches open the list
        // box instead.
        EXPECT_TRUE(Until([&] { return InQuery<tk::ShapeBox>(u"联系人信息框")->Visible(); }));
        EXPECT_EQ(InQuery<tk::EditBox>(u"姓名框")->Text(), u"李四"_s);

        Erase(QueryBox());
        Type(QueryBox(), u"zhang w"_s);
        EXPECT_TRUE(Until([&] { return InQuery<tk::ShapeBox>(u"联系人信息列表框")->Visible(); }));
        // Both are read "wei", 薇 in the first tone and 伟 in the third, so 薇 is listed first.
        EXPECT_EQ(NamesIn(*InQuery<tk::ListView>(u"联系人列表框")),
                  (QStringList{u"张薇"_s, u"张伟"_s}));

        Erase(QueryBox());
        // The typed space and the stored dashes both drop out, leaving 1380013 to be found in
        // 13800138000.
        Type(QueryBox(), u"138 0013"_s);
        EXPECT_TRUE(Until([&] { return InQuery<tk::ShapeBox>(u"联系人信息框")->Visible(); }));
        EXPECT_EQ(InQuery<tk::EditBox>(u"姓名框")->Text(), u"Bob"_s);
    });
    EXPECT_EQ(shown, QStringList());
}

TEST_F(SearchAsTypedTest, QuickWindowShowsOneOrSeveralAndLeavesItselfAsItWasForNone)
{
    Query().ShowLoggedInLook();
    ASSERT_FALSE(Query().IsExpanded());
    const QStringList shown = MessagesOf([&] {
        Type(QueryBox(), u"zzz"_s);
        // Nobody: the window stays collapsed, without a message, once the pause is over.
        EXPECT_FALSE(Until([&] { return Query().IsExpanded(); }));

        Erase(QueryBox());
        Type(QueryBox(), u"al"_s);
        EXPECT_TRUE(Until([&] { return Query().IsExpanded(); }));
        EXPECT_TRUE(InQuery<tk::ShapeBox>(u"联系人信息列表框")->Visible());
        EXPECT_EQ(NamesIn(*InQuery<tk::ListView>(u"联系人列表框")),
                  (QStringList{u"Alan"_s, u"Alice"_s}));
        // The typing goes on in the box: nothing of it is selected.
        EXPECT_EQ(QueryBox().Text(), u"al"_s);
        // If "al" were selected, the "i" typed next would replace it and the search would be for
        // "i" instead of "ali".
        EXPECT_TRUE(QueryBox().Editor()->hasFocus());

        Type(QueryBox(), u"i"_s);
        EXPECT_TRUE(Until([&] { return InQuery<tk::ShapeBox>(u"联系人信息框")->Visible(); }));
        EXPECT_EQ(InQuery<tk::EditBox>(u"姓名框")->Text(), u"Alice"_s);

        // An emptied box collapses the window.
        Erase(QueryBox());
        EXPECT_TRUE(Until([&] { return !Query().IsExpanded(); }));
    });
    EXPECT_EQ(shown, QStringList());
}

TEST_F(SearchAsTypedTest, ArrowsGoFromTheQuickBoxIntoTheListAndEscapeCollapses)
{
    Query().ShowLoggedInLook();
    QueryBox().SetText(u"a"_s);
    // Enter searches at once, so the list can be read without waiting. 张三 stays out although
    // "zhangsan" has an a inside it.
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Return); // Alan, Alice
    tk::ListView& list = *InQuery<tk::ListView>(u"联系人列表框");
    ASSERT_EQ(NamesIn(list), (QStringList{u"Alan"_s, u"Alice"_s}));

    QTest::keyClick(QueryBox().Editor(), Qt::Key_Down);
    // The first Down only enters the list, on its first row; the second, sent to the list itself,
    // moves on to row 1.
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_TRUE(list.hasFocus());
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.CurrentRow(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(InQuery<tk::ShapeBox>(u"联系人信息框")->Visible());
    EXPECT_EQ(InQuery<tk::EditBox>(u"姓名框")->Text(), u"Alice"_s);

    // Up from the box with no row chosen goes to the last row.
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Return);
    // The Enter before this searched again for the "a" still in the box and left no row chosen, so
    // Up starts from the end.
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Up);
    EXPECT_EQ(list.CurrentRow(), 1);

    QTest::keyClick(QueryBox().Editor(), Qt::Key_Escape);
    EXPECT_EQ(QueryBox().Text(), QString());
    EXPECT_FALSE(Query().IsExpanded());
}

TEST_F(SearchAsTypedTest, EscapeCollapsesWhereverTheFocusIsAfterARowIsShown)
{
    Query().ShowLoggedInLook();
    QueryBox().SetText(u"a"_s);
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Return); // Alan, Alice
    tk::ListView& list = *InQuery<tk::ListView>(u"联系人列表框");
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Down);
    ASSERT_TRUE(list.hasFocus());

    // In the list itself.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_FALSE(Query().IsExpanded());
    EXPECT_EQ(QueryBox().Text(), QString());
    EXPECT_TRUE(QueryBox().Editor()->hasFocus());

    // After Enter showed the row, the list is hidden and the focus went elsewhere.
    QueryBox().SetText(u"a"_s);
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Return);
    QTest::keyClick(QueryBox().Editor(), Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_TRUE(InQuery<tk::ShapeBox>(u"联系人信息框")->Visible());
    QWidget* focus = QApplication::focusWidget();
    // Hiding the list can leave no widget with the focus. The key then goes to the window itself,
    // which has to handle Escape as well.
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(&Query()), Qt::Key_Escape);
    EXPECT_FALSE(Query().IsExpanded());
    EXPECT_EQ(QueryBox().Text(), QString());
    // The next letters go into the box again.
    QTest::keyClicks(QApplication::focusWidget(), u"b"_s);
    EXPECT_EQ(QueryBox().Text(), u"b"_s);
}

TEST_F(SearchAsTypedTest, OpacityItemsCheckTheLevelInForce)
{
    // Collects the checked levels from 10 to 100, so a second item left checked would show up too.
    // It asks Query() each time and so reads whichever window exists then.
    const auto checked = [&] {
        QStringList items;
        for (int tens = 10; tens <= 100; tens += 10)
            if (Query().菜单().IsChecked(QString::number(tens)))
                items.append(QString::number(tens));
        return items;
    };
    EXPECT_EQ(checked(), QStringList{u"100"_s});
    Query().RunMenuItem(u"50"_s);
    EXPECT_EQ(checked(), QStringList{u"50"_s});
    // Kept for the next window.
    delete query.data();
    // The old window is gone, so this call builds a new one; the 50 must have been kept outside
    // the window.
    EXPECT_EQ(checked(), QStringList{u"50"_s});
}

TEST_F(SearchAsTypedTest, ALoginInTheMainWindowUncoversTheQuickBox)
{
    // Has to come before Query(): the window must be built while logged out to show the clock over
    // the box.
    Program().LoggedIn = false;
    Query();
    ASSERT_TRUE(InQuery<tk::Canvas>(u"时钟画板")->Visible());
    Named<tk::EditBox>(u"密码框")->SetText(u"907918"_s);
    MainLogin(Window());
    // Without a successful login the check below would say nothing about uncovering.
    ASSERT_EQ(Program().LoggedIn, 1);
    EXPECT_FALSE(InQuery<tk::Canvas>(u"时钟画板")->Visible());
}

} // namespace
