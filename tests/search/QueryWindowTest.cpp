/*
 * Checks the small quick-query window: its login state, its searches and panels, the place and
 * settings it remembers, and its look under the skins. Query() creates the window on first use,
 * and Ui(), Search() and PressEnter() all go through it, so the login flag and the settings that
 * creation reads must be set before the first of these calls. Program() and the settings file
 * outlive the window, which is how a restart is imitated: close, create again, compare. Tests that
 * depend on real focus, exposure or stacking create the window visible; the others leave it
 * hidden.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <initializer_list>

#include "access/MainLogin.h"
#include "access/QueryLoginView.h"
#include "data/MainData.h"
#include "mainwindow/ContactCardWindow.h"
#include "mainwindow/ContactList.h"
#include "search/QueryWindow.h"
#include "skin/SkinEntryTable.h"
#include "support/Controls.h"
#include "support/DatabaseLock.h"
#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"

using namespace Qt::StringLiterals;

namespace {

// The controls of the quick-query window the tests look at, found by their layout names.
struct QueryControls {
    explicit QueryControls(const QWidget& window) : c(window) {}
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the pointers below are all fetched through c.
    tests::Controls c;
    tk::EditBox* 查询框 = c.Get<tk::EditBox>(u"查询框");
    tk::EditBox* 姓名框 = c.Get<tk::EditBox>(u"姓名框");
    tk::EditBox* 分组框 = c.Get<tk::EditBox>(u"分组框");
    tk::EditBox* 电话框 = c.Get<tk::EditBox>(u"电话框");
    tk::EditBox* 手机框 = c.Get<tk::EditBox>(u"手机框");
    tk::EditBox* 证件号码框 = c.Get<tk::EditBox>(u"证件号码框");
    tk::EditBox* 公司名称框 = c.Get<tk::EditBox>(u"公司名称框");
    tk::EditBox* 公司传真框 = c.Get<tk::EditBox>(u"公司传真框");
    tk::EditBox* 备注框 = c.Get<tk::EditBox>(u"备注框");
    tk::Label* 类型标签 = c.Get<tk::Label>(u"类型标签");
    tk::TransparentLabel* 密码提示标签 = c.Get<tk::TransparentLabel>(u"密码提示标签");
    tk::TransparentLabel* 选项标签 = c.Get<tk::TransparentLabel>(u"选项标签");
    tk::TransparentLabel* 选项标签1 = c.Get<tk::TransparentLabel>(u"选项标签1");
    tk::TransparentLabel* 选项标签2 = c.Get<tk::TransparentLabel>(u"选项标签2");
    tk::TransparentLabel* 列表标签 = c.Get<tk::TransparentLabel>(u"列表标签");
    tk::ShapeBox* 查询外形框 = c.Get<tk::ShapeBox>(u"查询外形框");
    tk::ShapeBox* 联系人信息框 = c.Get<tk::ShapeBox>(u"联系人信息框");
    tk::ShapeBox* 联系人信息列表框 = c.Get<tk::ShapeBox>(u"联系人信息列表框");
    tk::ShapeBox* 公司信息框 = c.Get<tk::ShapeBox>(u"公司信息框");
    tk::ShapeBox* 外形框2 = c.Get<tk::ShapeBox>(u"外形框2");
    tk::ListView* 联系人列表框 = c.Get<tk::ListView>(u"联系人列表框");
    tk::PictureButton* 查询按钮 = c.Get<tk::PictureButton>(u"查询按钮");
    tk::PictureButton* 登录按钮 = c.Get<tk::PictureButton>(u"登录按钮");
    tk::PictureButton* 图形按钮2 = c.Get<tk::PictureButton>(u"图形按钮2");
    tk::Canvas* 时钟画板 = c.Get<tk::Canvas>(u"时钟画板");
};

class QueryWindowTest : public tests::MainWindowFixture {
protected:
    void TearDown() override
    {
        // The window goes before the fixture takes down what it was built on. Where a test has
        // already closed it the pointer is null, and deleting null does nothing.
        delete query.data();
        tests::MainWindowFixture::TearDown();
    }

    // The quick-query window, created on first use; hidden unless asked otherwise.
    QueryWindow& Query(bool visible = false)
    {
        // The argument counts only at creation: once a window exists, Query(true) returns it as it
        // is and does not show it. A test that needs a visible window must therefore ask for it in
        // its first call.
        if (!query) {
            query = new QueryWindow;
            query->LoadModeless(visible);
        }
        return *query;
    }

    // Closed as its "关闭" closes it, then created again: a restart as the window sees it.
    void Reopen()
    {
        if (query) {
            query->RunMenuItem(u"关闭"_s);
            // "关闭" leaves the object to a deferred delete, and no event loop runs here to carry
            // that out, so the pending deletes are delivered by hand. After that the QPointer is
            // null and Query() builds a new window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // A failed ASSERT leaves this helper but not the test that called it, and it compiles only
        // in a function that returns void.
        ASSERT_TRUE(query.isNull());
        Query();
    }

    // Looks up all the controls anew. The pointers die with the window, so a set taken before a
    // delete or Reopen() must not be used afterwards.
    QueryControls Ui() { return QueryControls(Query()); }

    // Sets the flag and tells no window about it. Call it before the window is created, because
    // creation is what turns the flag into captions, buttons and password echo.
    void LogIn() { Program().LoggedIn = 1; }

    // Goes through the key handling, where Enter means a login or a search depending on the login
    // flag. Search() below skips that choice and calls the window's search directly.
    void PressEnter(const QString& text)
    {
        Ui().查询框->SetText(text);
        QTest::keyClick(Ui().查询框->Editor(), Qt::Key_Return);
    }

    QStringList Search(const QString& text)
    {
        return MessagesOf([&] {
            Ui().查询框->SetText(text);
            Query().Search();
        });
    }

    // Hides the fixture's function of the same name, which reads the main window's list; a test
    // that wants that one has to qualify the call.
    QStringList ListedNames() { return NamesIn(*Ui().联系人列表框); }

    // Takes effect at the next creation, so it has to run before Query().
    void Place(int x, int y)
    {
        WriteSetting(u"txl"_s, u"cxwzX"_s, QString::number(x));
        WriteSetting(u"txl"_s, u"cxwzY"_s, QString::number(y));
    }

    // The top at which the strip rests on the taskbar: with a screen 1080 high, a taskbar of 30
    // and a strip of 32 it is 1018.
    int AboveTaskbar() const
    {
        return tk::Window::ScreenHeight() - platform.taskbarHeight - QueryWindow::StripHeight;
    }

    // Turns null by itself when the window is deleted, however that happens. Query() relies on
    // this to know when to create, and the closing tests to see that the window is gone.
    QPointer<QueryWindow> query;
};

TEST_F(QueryWindowTest, CreationGivesTheLookOfTheLoginState)
{
    const struct {
        int loggedIn;
        QString hintDismissed, caption, mode;
        QString wantCaption;
        bool wantHint;
        // An invalid colour stands for "not checked": the logged-out cases skip the colour and the
        // two mode items.
        QColor wantColour;
    } cases[] = {
        {0, QString(), QString(), QString(), u"登录密码："_s, true, QColor()},
        {0, u"1"_s, u"电 话 ："_s, u"1"_s, u"登录密码："_s, false, QColor()},
        {1, QString(), QString(), QString(), u"快速查询："_s, false, QColor(88, 88, 88)},
        {1, QString(), u"传 真 ："_s, u"1"_s, u"传 真 ："_s, false, QColor(255, 128, 192)},
    };
    for (const auto& c : cases) {
        // The look under test is the one given at creation, so every case needs a window of its
        // own, built after the flags and settings are in place.
        delete query.data();
        Program().LoggedIn = c.loggedIn;
        // The window takes the mode from Program(), so the case's setting text is turned into the
        // flag here.
        Program().QueryExactSearch = SettingAsInteger(c.mode) == 1;
        WriteSetting(u"tip"_s, u"cx2"_s, c.hintDismissed);
        WriteSetting(u"txl"_s, u"cxlx"_s, c.caption);
        const QueryControls ui = Ui();
        const std::string at = c.wantCaption.toStdString() + std::to_string(c.loggedIn);
        EXPECT_EQ(Query().size(), QSize(326, 32)) << at;
        EXPECT_EQ(ui.查询外形框->pos(), QPoint(0, 0)) << at;
        EXPECT_FALSE(ui.联系人信息框->Visible()) << at;
        EXPECT_FALSE(ui.联系人信息列表框->Visible()) << at;
        EXPECT_EQ(ui.类型标签->Caption(), c.wantCaption) << at;
        // Logged out, the same box takes the password, so it hides its text and the login button
        // stands in for the search button.
        EXPECT_EQ(ui.查询框->IsPassword(), c.loggedIn == 0) << at;
        EXPECT_EQ(ui.登录按钮->Visible(), c.loggedIn == 0) << at;
        EXPECT_EQ(ui.查询按钮->Visible(), c.loggedIn == 1) << at;
        EXPECT_EQ(ui.密码提示标签->Visible(), c.wantHint) << at;
        if (c.wantColour.isValid()) {
            EXPECT_EQ(ui.类型标签->TextColor(), c.wantColour) << at;
            EXPECT_EQ(Query().菜单1().IsChecked(u"精确查询"_s), c.mode == u"1") << at;
            EXPECT_EQ(Query().菜单1().IsChecked(u"模糊查询"_s), c.mode != u"1") << at;
        }
        // The clock runs at every creation.
        EXPECT_TRUE(Query().ClockShown()) << at;
        EXPECT_EQ(Query().时钟1().Interval(), 1000) << at;
        EXPECT_EQ(Program().QueryWindowPlaced, 1) << at;
    }
}

TEST_F(QueryWindowTest, SavedPlaceIsRestoredOrReplacedWhenOffTheScreen)
{
    platform.taskbarHeight = 30;
    const int width = tk::Window::ScreenWidth();
    const int height = tk::Window::ScreenHeight();
    const int centred = (width - 326) / 2;
    const int defaultLeft = width - 326 - 10;
    // With nothing saved the strip goes to the lower right, 10 pixels from the edge: on a screen
    // 1920 wide, 1920 - 326 - 10 = 1584. If x alone is saved, the missing y counts as 0. If either
    // number is off the screen, both are dropped and the strip is centred, at (1920 - 326) / 2 =
    // 797, above the taskbar.
    const struct {
        QString x, y;
        QPoint want;
    } cases[] = {
        {QString(), QString(), {defaultLeft, AboveTaskbar()}},
        {u"100"_s, u"200"_s, {100, 200}},
        {u"100"_s, QString(), {100, 0}},
        {u"-5"_s, u"200"_s, {centred, AboveTaskbar()}},
        {QString::number(width + 1), u"200"_s, {centred, AboveTaskbar()}},
        {u"100"_s, u"-1"_s, {centred, AboveTaskbar()}},
        {u"100"_s, QString::number(height + 1), {centred, AboveTaskbar()}},
    };
    for (const auto& c : cases) {
        delete query.data();
        WriteSetting(u"txl"_s, u"cxwzX"_s, c.x);
        WriteSetting(u"txl"_s, u"cxwzY"_s, c.y);
        EXPECT_EQ(Query().pos(), c.want) << c.x.toStdString() << "," << c.y.toStdString();
    }
}

TEST_F(QueryWindowTest, OnlyTheUsersMovesAreSaved)
{
    platform.taskbarHeight = 30;
    // Nothing saved, a place off the screen and a good place. In the first two, creation itself
    // puts the window somewhere other than the file says, so a save during creation would show up
    // as a changed setting.
    const struct {
        QString x, y;
    } cases[] = {{QString(), QString()}, {u"-5"_s, u"200"_s}, {u"100"_s, u"200"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.toStdString() + "," + c.y.toStdString());
        delete query.data();
        WriteSetting(u"txl"_s, u"cxwzX"_s, c.x);
        WriteSetting(u"txl"_s, u"cxwzY"_s, c.y);
        // Created, shown, grown and shrunk: the moves and resizes of the program's own.
        QueryWindow& w = Query(true);
        // Waiting for the exposure and then emptying the queue lets late move and resize events
        // arrive before the settings are compared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        w.ExpandFromStrip();
        w.CollapseToStrip();
        QCoreApplication::processEvents();
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzX"_s), c.x);
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzY"_s), c.y);

        // A move of the user's is saved, and so is a move back to where creation put it.
        const QPoint created = w.pos();
        w.Move(150, 300);
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzX"_s), u"150"_s);
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzY"_s), u"300"_s);
        w.Move(created.x(), created.y());
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzX"_s), QString::number(created.x()));
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzY"_s), QString::number(created.y()));
    }
}

TEST_F(QueryWindowTest, SearchGrowsTheWindowUpwardAndTheStripStaysPut)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s, u"5551"_s);
    // The strip needs 368 pixels free above it to grow upward: 400 for the expanded window less
    // its own 32.
    Place(100, 500);
    // Shown, so that moves and resizes reach the window as they do on the desktop.
    QueryWindow& w = Query(true);
    ASSERT_EQ(w.geometry(), QRect(100, 500, 326, 32));

    EXPECT_EQ(Search(u"张三"_s), QStringList{});
    // The top moves from 500 to 132 while the bottom edge stays at 532. The strip now sits 368
    // down inside the window, so on the screen it is still at 500.
    EXPECT_EQ(w.geometry(), QRect(100, 500 - 368, 326, 400));
    EXPECT_EQ(Ui().查询外形框->pos(), QPoint(0, 368));
    // The whole text is selected for the next search.
    EXPECT_EQ(Ui().查询框->SelectedText(), u"张三"_s);
    // Searching again while expanded moves nothing.
    Search(u"5551"_s);
    EXPECT_EQ(w.geometry(), QRect(100, 500 - 368, 326, 400));
    // What is saved is the place of the strip, 500, and not the window's top of 132. Were it the
    // top, the strip would climb by 368 at the next start.
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzY"_s), u"500"_s);

    // "--" of either panel folds it back and empties the box.
    for (tk::TransparentLabel* link : {Ui().选项标签1, Ui().选项标签2}) {
        // The link of the round before has folded the window, so it is expanded again first. One
        // contact opens the details panel alone; the click is sent straight to the link, and
        // LinksAreClickableWhereTheyAreDrawn tests which control really lies under the mouse.
        Search(u"张三"_s);
        ASSERT_TRUE(w.IsExpanded());
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(w.geometry(), QRect(100, 500, 326, 32)) << link->objectName().toStdString();
        EXPECT_EQ(Ui().查询外形框->pos(), QPoint(0, 0));
        EXPECT_EQ(Ui().查询框->Text(), QString());
        EXPECT_FALSE(Ui().联系人信息框->Visible());
        EXPECT_FALSE(Ui().联系人信息列表框->Visible());
    }

    // Moved, expanded and closed: the next creation puts the collapsed strip where it was.
    w.Move(120, 450);
    Search(u"张三"_s);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzX"_s), u"120"_s);
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxwzY"_s), u"450"_s);
    Reopen();
    EXPECT_EQ(Query().geometry(), QRect(120, 450, 326, 32));
}

TEST_F(QueryWindowTest, OneFoundShowsDetailsSeveralShowTheList)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s, u"5551"_s);
    AddContact(u"张四"_s, u"同事"_s, u"5552"_s);
    // Gives 张四 the fields that are checked after the pick. The note is bound to the placeholder,
    // so its line breaks need no quoting in the statement.
    ASSERT_TRUE(MainConnection().Execute(
        u"update txlsj set zjhm = '1101', gsmc = '岚舟', bz = ? where xm = '张四'"_s,
        {u"一\n二\n三\n四\n五\n六"_s}));
    Query();
    const QueryControls ui = Ui();

    Search(u"张三"_s);
    EXPECT_TRUE(ui.联系人信息框->Visible());
    EXPECT_FALSE(ui.联系人信息列表框->Visible());
    // With a single hit there is no list to go back to, so the link to it stays hidden.
    EXPECT_FALSE(ui.列表标签->Visible());
    EXPECT_EQ(ui.姓名框->Text(), u"张三"_s);
    EXPECT_EQ(ui.分组框->Text(), u"朋友"_s);
    EXPECT_EQ(ui.电话框->Text(), u"5551"_s);
    // No mobile number was passed to AddContact; the fixture makes such fields up from the name,
    // which shows at once whose record is on display.
    EXPECT_EQ(ui.手机框->Text(), u"张三-手机"_s);
    EXPECT_EQ(ui.公司传真框->Text(), u"张三-公司传真"_s);
    EXPECT_TRUE(ui.姓名框->IsReadOnly());
    EXPECT_FALSE(ui.备注框->HasVerticalScrollBar());

    Search(u"张"_s);
    EXPECT_TRUE(ui.联系人信息列表框->Visible());
    EXPECT_FALSE(ui.联系人信息框->Visible());
    EXPECT_TRUE(ui.列表标签->Visible());
    EXPECT_EQ(ListedNames(), (QStringList{u"张三"_s, u"张四"_s}));
    EXPECT_EQ(ui.联系人列表框->CellText(1, 2), u"5552"_s);
    EXPECT_EQ(ui.联系人列表框->CellText(1, 3), u"张四-手机"_s);

    // Picking a row reads that contact again; 列表 goes back to the list.
    ui.联系人列表框->SetCurrentRow(1);
    // Emitting the signal stands for the user's activating the row. Row 1 is 张四, as the list
    // checked above shows.
    Q_EMIT ui.联系人列表框->itemActivated(1);
    EXPECT_TRUE(ui.联系人信息框->Visible());
    EXPECT_FALSE(ui.联系人信息列表框->Visible());
    // Unlike after a single hit, the link stays, because the details were reached from a list.
    EXPECT_TRUE(ui.列表标签->Visible());
    EXPECT_EQ(ui.姓名框->Text(), u"张四"_s);
    EXPECT_EQ(ui.证件号码框->Text(), u"1101"_s);
    EXPECT_EQ(ui.公司名称框->Text(), u"岚舟"_s);
    // Six lines do not fit the note box: it gets its scroll bar.
    EXPECT_TRUE(ui.备注框->HasVerticalScrollBar());
    QTest::mouseClick(ui.列表标签, Qt::LeftButton);
    EXPECT_TRUE(ui.联系人信息列表框->Visible());
    EXPECT_FALSE(ui.联系人信息框->Visible());

    // A contact that vanished in between changes nothing shown.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj where xm = '张三'"_s));
    ui.联系人列表框->SetCurrentRow(0);
    Q_EMIT ui.联系人列表框->itemActivated(0);
    EXPECT_TRUE(ui.联系人信息列表框->Visible());
    EXPECT_EQ(ui.姓名框->Text(), u"张四"_s);
}

TEST_F(QueryWindowTest, NothingFoundEmptiesTheListAndKeepsTheSize)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    AddContact(u"张四"_s, u"朋友"_s);
    QueryWindow& w = Query();
    EXPECT_EQ(Search(QString()), QStringList{u"请输入要查询的内容！"_s});
    EXPECT_FALSE(w.IsExpanded());
    EXPECT_EQ(Search(u"李"_s), QStringList{u"没有找到相关信息！"_s});
    // A miss does not open the window from the strip, and below it does not fold an expanded one
    // either.
    EXPECT_FALSE(w.IsExpanded());

    Search(u"张"_s);
    const QRect expanded = w.geometry();
    EXPECT_EQ(Search(u"李"_s), QStringList{u"没有找到相关信息！"_s});
    EXPECT_EQ(w.geometry(), expanded);
    // Here a miss clears the rows, whereas the main window's search keeps its earlier list. The
    // link to the list goes as well, although the list panel itself stays open.
    EXPECT_EQ(Ui().联系人列表框->RowCount(), 0);
    EXPECT_FALSE(Ui().列表标签->Visible());
    EXPECT_TRUE(Ui().联系人信息列表框->Visible());
}

TEST_F(QueryWindowTest, OneFieldSearchesKeepTheStoredOrderTheQuickSearchSortsByName)
{
    LogIn();
    // All three share one number, so a single search finds them all and only their order can
    // differ: by pinyin it is 阿明, 李四, 王五, which is not the order they are added in.
    for (const QString& name : {u"王五"_s, u"阿明"_s, u"李四"_s})
        AddContact(name, u"朋友"_s, u"5550"_s);
    // The quick search has to come first. One window serves both cases, and a type once chosen
    // stays chosen.
    const struct {
        int typeItem; // of 查询类型组合框; -1 leaves the quick search
        QStringList names;
    } cases[] = {
        {-1, {u"阿明"_s, u"李四"_s, u"王五"_s}},
        {2, {u"王五"_s, u"阿明"_s, u"李四"_s}},
    };
    for (const auto& c : cases) {
        if (c.typeItem >= 0)
            Query().ChooseSearchType(c.typeItem);
        Search(u"5550"_s);
        EXPECT_EQ(ListedNames(), c.names) << c.typeItem;
    }
}

TEST_F(QueryWindowTest, TypeAndModeAreRememberedForTheNextWindow)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    // Text is put in so that the check below can see the choice of a type empty the box.
    Ui().查询框->SetText(u"x"_s);
    Query().ChooseSearchType(3);
    EXPECT_EQ(Ui().类型标签->Caption(), u"传 真 ："_s);
    EXPECT_EQ(Ui().查询框->Text(), QString());
    Query().菜单1().Item(u"精确查询"_s)->trigger();
    EXPECT_EQ(Ui().类型标签->TextColor(), QColor(255, 128, 192));
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxfs"_s), u"1"_s);

    // A new start reads the mode from the file.
    Program().QueryExactSearch = ReadSettingAsInteger(u"txl"_s, u"cxfs"_s) == 1;
    Reopen();
    EXPECT_EQ(Ui().类型标签->Caption(), u"传 真 ："_s);
    EXPECT_TRUE(Query().菜单1().IsChecked(u"精确查询"_s));
    EXPECT_FALSE(Query().菜单1().IsChecked(u"模糊查询"_s));
    // Exact on the fax column: the whole fax finds, a part of it does not.
    EXPECT_EQ(Search(u"张三-传真"_s), QStringList{});
    EXPECT_EQ(Ui().姓名框->Text(), u"张三"_s);
    EXPECT_EQ(Search(u"张三"_s), QStringList{u"没有找到相关信息！"_s});

    Query().菜单1().Item(u"模糊查询"_s)->trigger();
    EXPECT_EQ(Ui().类型标签->TextColor(), QColor(88, 88, 88));
    EXPECT_EQ(ReadSetting(u"txl"_s, u"cxfs"_s), u"0"_s);
    // The type is still fax and only the mode has changed, so the part that exact mode would
    // refuse is found again.
    EXPECT_EQ(Search(u"传真"_s), QStringList{});
}

TEST_F(QueryWindowTest, TypeListOpensOnTheItemOfTheCaption)
{
    LogIn();
    // The default 快速查询 stands between two one-field types, so an opening item left over from the
    // round before would not match.
    for (const QString& caption : {u"电 话 ："_s, u"快速查询："_s, u"传 真 ："_s}) {
        delete query.data();
        WriteSetting(u"txl"_s, u"cxlx"_s, caption);
        Query(true);
        auto* combo = tests::Named<tk::ComboBox>(Query(), u"查询类型组合框");
        QTest::mouseClick(Ui().类型标签, Qt::LeftButton);
        ASSERT_TRUE(combo->view()->isVisible()) << caption.toStdString();
        // The stored caption is the item's text with a full-width colon added, so the colon is put
        // back for the comparison.
        EXPECT_EQ(combo->view()->currentIndex().data().toString() + u"："_s, caption);
        // The popup is closed before the next round deletes the window that owns it.
        combo->hidePopup();
    }
}

TEST_F(QueryWindowTest, CompanyLinkSwitchesTheLowerHalfAndANewSearchKeepsIt)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    const QueryControls ui = Ui();
    Search(u"张三"_s);
    EXPECT_FALSE(ui.公司信息框->Visible());
    QTest::mouseClick(ui.选项标签, Qt::LeftButton);
    EXPECT_TRUE(ui.公司信息框->Visible());
    // The link names the page it leads to, not the one on show: 个人 while the company page is open,
    // 公司 while the personal one is.
    EXPECT_EQ(ui.选项标签->Caption(), u"个人"_s);
    Search(u"张三"_s);
    EXPECT_TRUE(ui.公司信息框->Visible());
    QTest::mouseClick(ui.选项标签, Qt::LeftButton);
    EXPECT_FALSE(ui.公司信息框->Visible());
    EXPECT_EQ(ui.选项标签->Caption(), u"公司"_s);
}

TEST_F(QueryWindowTest, OpacityItemsAreAppliedAndRemembered)
{
    // The file holds an opacity out of 255 and not the percentage on the menu. The two agree only
    // roughly: item 50 stores 125, and 125 / 255 is about 0.49.
    const struct {
        QString item;
        QString stored;
        double now, afterRestart;
    } cases[] = {
        {u"10"_s, u"25"_s, 25 / 255.0, 25 / 255.0},
        {u"50"_s, u"125"_s, 125 / 255.0, 125 / 255.0},
        {u"100"_s, u"255"_s, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        Query().RunMenuItem(c.item);
        // One step of an eight-bit opacity is 1 / 255, about 0.004, so the tolerance lets the
        // value be rounded by one step and no more.
        EXPECT_NEAR(Query().Opacity(), c.now, 0.005) << c.item.toStdString();
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxcktmd"_s), c.stored);
        Reopen();
        EXPECT_NEAR(Query().Opacity(), c.afterRestart, 0.005) << c.item.toStdString();
    }
    // Values outside 25 to 254 in the file leave a new window opaque.
    for (const QString& stored : {u"24"_s, u"0"_s, u"300"_s, u"abc"_s}) {
        WriteSetting(u"txl"_s, u"cxcktmd"_s, stored);
        Reopen();
        EXPECT_NEAR(Query().Opacity(), 1.0, 0.005) << stored.toStdString();
    }
}

TEST_F(QueryWindowTest, AlwaysOnTopTwiceReturnsToTheFirstState)
{
    for (const QString& first : {QString(), u"1"_s}) {
        WriteSetting(u"txl"_s, u"zzzq"_s, first);
        // In the first round no window exists yet, so this just creates one; in the second it
        // closes the old window, and the new one reads the changed setting.
        Reopen();
        const bool on = first == u"1";
        // The state is checked before the item is run, so two switches lie between the first check
        // and the third. Window, menu tick and file must agree at each check.
        for (bool expected : {on, !on, on}) {
            EXPECT_EQ(Query().AlwaysOnTop(), expected);
            EXPECT_EQ(Query().菜单().IsChecked(u"总在最前"_s), expected);
            EXPECT_EQ(ReadSettingIsOne(u"txl"_s, u"zzzq"_s), expected);
            Query().RunMenuItem(u"总在最前"_s);
        }
    }
}

TEST_F(QueryWindowTest, ClickOnTheClockHidesItAndMovesTheCaretUnlessTheHintShows)
{
    for (const bool hint : {true, false}) {
        delete query.data();
        WriteSetting(u"tip"_s, u"cx2"_s, hint ? QString() : u"1"_s);
        QueryWindow& w = Query(true);
        // Focus can be held only in an active window; without this wait the focus check below
        // would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The focus is parked on the button, so if the box has it later, the click on the clock
        // must have moved it there.
        Ui().登录按钮->setFocus();
        ASSERT_TRUE(w.ClockShown());
        QTest::mouseClick(Ui().时钟画板, Qt::LeftButton);
        EXPECT_FALSE(w.ClockShown());
        EXPECT_FALSE(w.时钟1().IsRunning());
        // While the hint is up, the click removes the clock but leaves the focus where it was;
        // once the hint has been dismissed, the caret goes straight to the box.
        EXPECT_EQ(Ui().查询框->HasFocus(), !hint) << hint;

        // "显示数字时钟" brings it back and empties the box.
        Ui().查询框->SetText(u"abc"_s);
        w.RunMenuItem(u"显示数字时钟"_s);
        EXPECT_TRUE(w.ClockShown());
        EXPECT_EQ(w.时钟1().Interval(), 1000);
        EXPECT_EQ(Ui().查询框->Text(), QString());
    }
}

TEST_F(QueryWindowTest, HintStepsAsideWhileThePasswordIsTyped)
{
    QueryWindow& w = Query(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(Ui().密码提示标签->Visible());
    Ui().查询框->SetFocus();
    QTest::keyClicks(Ui().查询框->Editor(), u"90"_s);
    EXPECT_FALSE(Ui().密码提示标签->Visible());
    // The hint comes back when the box is empty and has lost the focus.
    Ui().查询框->SetText(QString());
    Ui().登录按钮->setFocus();
    EXPECT_TRUE(Ui().密码提示标签->Visible());
    // Stepping aside is not dismissing: the setting that keeps the hint away for good is written
    // only by a click on the hint, as HintIsDismissedForGood checks.
    EXPECT_EQ(ReadSetting(u"tip"_s, u"cx2"_s), QString());
}

TEST_F(QueryWindowTest, FreeAreasDragTheWindowLinksDoNot)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    Search(u"张三"_s);
    const QueryControls ui = Ui();
    const tests::Controls named(Query());
    const struct {
        QWidget* where;
        QPoint at;
        bool drags;
    } cases[] = {
        {ui.查询外形框, {150, 1}, true},
        {ui.联系人信息框, {160, 5}, true},
        {named.Get<tk::Label>(u"标签1"), {5, 5}, true}, // a field label
        {ui.选项标签, {5, 5}, false},
        {ui.选项标签1, {5, 5}, false},
    };
    for (const auto& c : cases) {
        // A click on "--" folds the window and hides the panel, so it is opened again for whatever
        // case comes next.
        if (!ui.联系人信息框->Visible())
            Search(u"张三"_s);
        // Press and release are sent apart because a drag exists only between them; after the
        // release it must be over in every case.
        QTest::mousePress(c.where, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(Query().IsDragging(), c.drags) << c.where->objectName().toStdString();
        QTest::mouseRelease(c.where, Qt::LeftButton, {}, c.at);
        ASSERT_FALSE(Query().IsDragging());
    }
}

// A click lands on whatever lies on top at that spot, so each link must be the topmost control
// over its own text; clicked there, the "--" links fold the window.
TEST_F(QueryWindowTest, LinksAreClickableWhereTheyAreDrawn)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    AddContact(u"张四"_s, u"朋友"_s);
    // The window has to be shown: isVisible() is false for children of a hidden window, and
    // childAt() passes over hidden children.
    QueryWindow& w = Query(true);
    const QueryControls ui = Ui();
    const struct {
        tk::TransparentLabel* link;
        QString search;
        bool collapses;
    } cases[] = {
        {ui.选项标签2, u"张"_s, true},   // list panel
        {ui.选项标签1, u"张三"_s, true}, // details panel
        {ui.选项标签, u"张三"_s, false}, // 公司
        {ui.列表标签, u"张"_s, false},   // back to the list, after a pick
    };
    for (const auto& c : cases) {
        const std::string name = c.link->objectName().toStdString();
        Search(c.search);
        // The way back to the list matters on the details page, where it could be covered, so a
        // row is picked first to get there.
        if (c.link == ui.列表标签) {
            ui.联系人列表框->SetCurrentRow(0);
            Q_EMIT ui.联系人列表框->itemActivated(0);
        }
        ASSERT_TRUE(c.link->isVisible()) << name;
        // The centre of the link is carried into window coordinates, and childAt() then names the
        // topmost control at that spot, just as a real click would find it.
        const QPoint spot = c.link->mapTo(&w, c.link->rect().center());
        QWidget* hit = w.childAt(spot);
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_EQ(hit, c.link) << name << " is covered by " << hit->objectName().toStdString();
        // The click goes to the control that was hit and not to the link by name, so anything
        // lying on top would swallow it here as well.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&w, spot));
        EXPECT_FALSE(w.IsDragging()) << name;
        EXPECT_EQ(!w.IsExpanded(), c.collapses) << name;
        // Folds the window for the next case with whichever "--" link is on show: 选项标签1 on the
        // details panel, otherwise 选项标签2 on the list.
        if (w.IsExpanded())
            QTest::mouseClick(ui.选项标签1->isVisible() ? ui.选项标签1 : ui.选项标签2,
                              Qt::LeftButton);
    }
}

TEST_F(QueryWindowTest, HintIsDismissedForGood)
{
    QTest::mouseClick(Ui().密码提示标签, Qt::LeftButton);
    EXPECT_FALSE(Ui().密码提示标签->Visible());
    EXPECT_EQ(ReadSetting(u"tip"_s, u"cx2"_s), u"1"_s);
    Reopen();
    EXPECT_FALSE(Ui().密码提示标签->Visible());
}

TEST_F(QueryWindowTest, EnterWhileLoggedOutTriesThePassword)
{
    AddContact(u"张三"_s, u"朋友"_s);
    // The main window is opened while still locked, so that the checks further down can see a
    // login made in the query window reach it.
    Window();
    const QueryControls ui = Ui();
    EXPECT_EQ(MessagesOf([&] { PressEnter(QString()); }),
              QStringList{u"请输入登录密码！初始密码：907918"_s});
    // The empty try clears the clock away so the box can be typed into; the hint stays.
    EXPECT_FALSE(Query().ClockShown());
    EXPECT_TRUE(ui.密码提示标签->Visible());

    EXPECT_EQ(MessagesOf([&] { PressEnter(u"907919"_s); }),
              QStringList{u"密码错误，请重新输入！初始密码：907918"_s});
    EXPECT_EQ(Program().LoggedIn, 0);
    EXPECT_EQ(ui.查询框->Text(), QString());
    // A wrong password takes the hint away and empties the box, whereas the empty try before it
    // left the hint in place.
    EXPECT_FALSE(ui.密码提示标签->Visible());

    // Written after the window was created, so the exact mode seen below can only have been read
    // from the file by the login itself.
    WriteSetting(u"txl"_s, u"cxfs"_s, u"1"_s);
    EXPECT_EQ(MessagesOf([&] { PressEnter(u"907918"_s); }), QStringList{});
    EXPECT_EQ(Program().LoggedIn, 1);
    EXPECT_FALSE(ui.登录按钮->Visible());
    EXPECT_TRUE(ui.查询按钮->Visible());
    EXPECT_EQ(ui.类型标签->Caption(), u"快速查询："_s);
    EXPECT_FALSE(ui.查询框->IsPassword());
    EXPECT_EQ(Program().QueryExactSearch, 1);
    EXPECT_EQ(ui.类型标签->TextColor(), QColor(255, 128, 192));
    // The open main window is unlocked as well.
    EXPECT_FALSE(Named<tk::ShapeBox>(u"登录框")->Visible());
    // The qualified name reads the main window's list, which this class's own ListedNames would
    // hide.
    EXPECT_EQ(tests::MainWindowFixture::ListedNames(), QStringList{u"张三"_s});

    // Enter now searches.
    EXPECT_EQ(MessagesOf([&] { PressEnter(u"张三"_s); }), QStringList{});
    EXPECT_EQ(ui.姓名框->Text(), u"张三"_s);
}

TEST_F(QueryWindowTest, UnreadableDatabaseIsNotCalledAWrongPassword)
{
    Window();
    // Without this table the password can't be looked up. The text typed next is the right one, so
    // the message must speak of the database, and the login must still fail.
    ASSERT_TRUE(MainConnection().Execute(u"drop table mmsj"_s));
    EXPECT_EQ(MessagesOf([&] { PressEnter(u"907918"_s); }), QStringList{u"连接数据库失败！"_s});
    EXPECT_EQ(Program().LoggedIn, 0);
}

TEST_F(QueryWindowTest, MainLoginAndLogoutReachTheOpenWindow)
{
    AddContact(u"张三"_s, u"朋友"_s);
    Program().QueryExactSearch = 0;
    // Taken before the login, so the checks below look at controls that were already open and had
    // to be told of the change.
    const QueryControls ui = Ui();
    Named<tk::EditBox>(u"密码框")->SetText(u"907918"_s);
    MainLogin(Window());
    ASSERT_EQ(Program().LoggedIn, 1);
    EXPECT_TRUE(ui.查询按钮->Visible());
    EXPECT_EQ(ui.类型标签->Caption(), u"快速查询："_s);
    EXPECT_EQ(ui.类型标签->TextColor(), QColor(88, 88, 88));
    EXPECT_FALSE(ui.密码提示标签->Visible());

    Search(u"张三"_s);
    ASSERT_TRUE(Query().IsExpanded());
    // Measured on the screen, because folding moves the window down by 368 and the strip up by 368
    // inside it. Neither position alone would stay the same, but their sum must.
    const QPoint strip = Query().mapToGlobal(ui.查询外形框->pos());
    Query().RunMenuItem(u"退出登录"_s);
    EXPECT_EQ(Program().LoggedIn, 0);
    EXPECT_FALSE(Query().IsExpanded());
    EXPECT_EQ(Query().mapToGlobal(ui.查询外形框->pos()), strip);
    EXPECT_TRUE(ui.登录按钮->Visible());
    EXPECT_FALSE(ui.查询按钮->Visible());
    EXPECT_EQ(ui.类型标签->Caption(), u"登录密码："_s);
    EXPECT_TRUE(ui.查询框->IsPassword());
    EXPECT_TRUE(Named<tk::ShapeBox>(u"登录框")->Visible());
}

TEST_F(QueryWindowTest, CloseEndsTheWindowAndItsRegistration)
{
    Query().RunMenuItem(u"关闭"_s);
    // The flag and the registration are gone as soon as the window closes, before the object
    // itself is deleted by the event sent below.
    EXPECT_EQ(Program().QueryWindowPlaced, 0);
    EXPECT_EQ(CurrentQueryLoginView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(query.isNull());
    EXPECT_EQ(QueryWindow::Instance(), nullptr);
    // Opening twice gives the one window.
    QueryWindow* first = QueryWindow::Open();
    EXPECT_EQ(QueryWindow::Open(), first);
    // Open() made this window without Query(), so it is handed to the pointer for TearDown to
    // delete.
    query = first;
}

TEST_F(QueryWindowTest, FixedColoursFollowTheSkinName)
{
    // The menu icons differ by one pixel in height, 27 against 26, so their size tells whether the
    // picture was really changed along with the colours.
    const struct {
        QString skin;
        QColor ground, stripFill, stripOutline, panelOutline;
        QSize menuIcon;
    } cases[] = {
        {u"蓝色"_s, {240, 252, 255}, {187, 239, 255}, {68, 213, 255}, {68, 213, 255}, {26, 27}},
        {u"橙色"_s, {255, 255, 223}, {254, 221, 105}, {255, 180, 0}, {255, 180, 0}, {26, 26}},
    };
    for (const auto& c : cases) {
        UseSkin(c.skin);
        // The window is reused from the first skin to the second, so the second round also proves
        // that a repaint replaces the colours already set.
        Query().RepaintSkin();
        const QueryControls ui = Ui();
        const std::string at = c.skin.toStdString();
        EXPECT_EQ(Query().BackgroundColor(), c.ground) << at;
        EXPECT_EQ(ui.查询外形框->FillColor(), c.stripFill) << at;
        EXPECT_EQ(ui.查询外形框->OutlineColor(), c.stripOutline) << at;
        // The outline of this box is the same grey under both skins, so it is not part of the
        // table above.
        EXPECT_EQ(ui.外形框2->OutlineColor(), QColor(164, 162, 158)) << at;
        EXPECT_EQ(ui.联系人信息列表框->OutlineColor(), c.panelOutline) << at;
        EXPECT_EQ(ui.查询框->BackgroundColor(), c.ground) << at;
        EXPECT_EQ(ui.图形按钮2->Picture(tk::ButtonState::Normal).size(), c.menuIcon) << at;
        EXPECT_FALSE(ui.查询按钮->Picture(tk::ButtonState::Normal).isNull()) << at;
        EXPECT_TRUE(QFile::exists(dir.filePath(u"bj.hzv"_s))) << at;
    }
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            // Undoes the sRGB curve, since brightness adds up only in linear light: a straight
            // line for very dark values, a power of 2.4 above them.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    // The 0.05 keeps the divisor above zero even for black. White on black gives 1.05 / 0.05 = 21,
    // equal colours give 1, and taking the larger over the smaller makes the order of the
    // arguments irrelevant.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

TEST_F(QueryWindowTest, SelectedTextStandsOutAndNoteScrollBarsFollowTheSkin)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    // Forty lines overflow the note box, so there is a scroll bar whose colour can be checked.
    ASSERT_TRUE(MainConnection().Execute(u"update txlsj set bz = ?"_s,
                                         {QStringList(40, u"一行"_s).join(u'\n')}));
    // LogIn in this class only sets the flag, so the list is filled here. ShowCard works from the
    // list's current row, which therefore has to be set first.
    FillContactList(Window());
    Window().通讯录列表框().SetCurrentRow(0);
    ShowCard(Window().通讯录列表框());
    ContactCardWindow* card = ContactCardWindow::Instance();
    ASSERT_NE(card, nullptr);
    for (const QString& skinName : {u"蓝色"_s, u"橙色"_s}) {
        SCOPED_TRACE(skinName.toStdString());
        UseSkin(skinName);
        // The three windows are repainted one by one after the change of skin; a palette read
        // before that would still hold the former colours.
        Window().RepaintSkin();
        Query().RepaintSkin();
        card->Paint();
        // After a search the box's whole text is selected: it must be seen at a glance,
        // in every box of every window.
        for (const tk::Window* window :
             std::initializer_list<const tk::Window*>{&Window(), &Query(), card}) {
            for (const tk::EditBox* box : window->Controls<tk::EditBox>()) {
                const QPalette palette = box->Editor()->palette();
                // Asks for the active colours by name, so the result does not depend on which of
                // the windows has the focus during the test.
                const QColor selection = palette.color(QPalette::Active, QPalette::Highlight);
                const std::string at = window->metaObject()->className() + std::string(" ") +
                                       box->objectName().toStdString();
                EXPECT_GE(Contrast(selection, palette.color(QPalette::Base)), 1.8) << at;
                // 4.5 to 1 is WCAG's AA minimum for text of normal size. The check above, of the
                // selection against the box's ground, uses a lower limit because it concerns an
                // area and not letters.
                EXPECT_GE(
                    Contrast(palette.color(QPalette::Active, QPalette::HighlightedText), selection),
                    4.5)
                    << at;
            }
        }
        // The note's scroll bar draws its thumb in the selection colour the skin gave.
        for (const tk::Window* window : std::initializer_list<const tk::Window*>{&Query(), card}) {
            const auto* note = tests::Named<tk::EditBox>(*window, u"备注框");
            const QScrollBar* bar = note->PlainTextEdit()->verticalScrollBar();
            EXPECT_EQ(bar->palette().color(QPalette::Active, QPalette::Highlight),
                      skin::GetEntryColour(u"组件边框颜色"_s))
                << window->metaObject()->className();
        }
    }
    // Nothing here but this line deletes the card. The loop uses only EXPECT, so the line is
    // reached even after a failed check.
    delete card;
}

TEST_F(QueryWindowTest, DetailLabelsKeepClearOfTheFrameLine)
{
    const QueryControls ui = Ui();
    // The search goes down through all levels, so the boxes of the company page inside the panel
    // are found too.
    const QList<tk::EditBox*> boxes = ui.联系人信息框->findChildren<tk::EditBox*>();
    for (const tk::Label* label : ui.联系人信息框->findChildren<tk::Label*>()) {
        const int textWidth = label->fontMetrics().horizontalAdvance(label->Caption());
        ASSERT_TRUE(label->alignment() & Qt::AlignRight) << label->objectName().toStdString();
        const QPoint at = label->mapTo(ui.联系人信息框, QPoint(0, 0));
        // Covers the drawn text and not the whole label. The text is right-aligned, so a label at
        // x 10, 60 wide with 40 of text, has its text from 30 to 70; the empty part to the left
        // may lie under a box.
        const QRect text(at.x() + label->width() - textWidth, at.y(), textWidth, label->height());
        EXPECT_GE(text.left(), 5) << label->Caption().toStdString();
        // The company page lies over the personal boxes; each page keeps to its own.
        for (const tk::EditBox* box : boxes) {
            if (box->parentWidget() != label->parentWidget())
                continue;
            // Label and box are both mapped into the panel's coordinates, since their own
            // positions are relative to the page they lie on.
            const QRect boxRect(box->mapTo(ui.联系人信息框, QPoint(0, 0)), box->size());
            EXPECT_FALSE(text.intersects(boxRect))
                << label->Caption().toStdString() << " " << box->objectName().toStdString();
        }
    }
    // 321 is the window's width of 326 less 5, the same distance the labels must keep on the left.
    for (const tk::EditBox* box : boxes)
        EXPECT_LE(box->mapTo(ui.联系人信息框, QPoint(box->width(), 0)).x(), 321)
            << box->objectName().toStdString();
}

TEST_F(QueryWindowTest, ABookLockedByAnotherProgramIsSaidToBeBusyNotEmpty)
{
    LogIn();
    AddContact(u"张三"_s, u"朋友"_s);
    // Once before the lock, so the search has its copy of the book to ask about first.
    ASSERT_EQ(Search(u"张"_s), QStringList{});
    // The search above expanded the window. Folding it makes the last check mean something: a
    // search that finds the book busy must not open the window.
    Query().CollapseToStrip();
    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    QStringList shown;
    const qint64 waited = tests::MillisecondsOf([&] { shown = Search(u"张"_s); });
    EXPECT_EQ(shown, QStringList{DatabaseBusyMessage()});
    EXPECT_LT(waited, 3000); // one wait of about 2 s, not one per statement
    EXPECT_FALSE(Query().IsExpanded());
}

} // namespace
