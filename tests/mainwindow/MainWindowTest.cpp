/*
 * Drives the main window through clicks, emitted signals and direct calls, then reads the outcome
 * back from its controls, the global Program() state, the stored settings and the recorded
 * messages. The fixture gives each test a fresh database and reset Program() state, and builds and
 * paints the window on the first lookup of it or of a control in it. Anything the window reads
 * while it is created must therefore be set before that first lookup, or be followed by
 * Recreate(), which invalidates control pointers taken earlier. The login flag gates both the
 * contact list and most panels, so tests that need either set it first.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "base/LinuxPlatform.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/MainWindowPaint.h"
#include "support/DatabaseLock.h"

using namespace Qt::StringLiterals;

namespace {

// Adds a login shortcut and two ways to look at the panels: PanelOf gives the box a panel name
// should open, VisiblePanels gives what is really open. Comparing the two catches a panel left
// open as well as one that did not open.
class MainWindowTest : public tests::MainWindowFixture {
protected:
    // The flag has to be set before the fill, because FillContactList lists nothing while LoggedIn
    // is 0. Contacts added after this call stay out of the list until something reloads it.
    void LogIn()
    {
        Program().LoggedIn = 1;
        FillContactList(Window());
    }

    // Eight names map to six boxes: 查看 and 查询 share the list box, 添加 and 修改 share the editor box.
    // The extra search box that 查询 opens is not returned here, so callers check it separately.
    tk::ShapeBox* PanelOf(const QString& name)
    {
        const tests::Controls ui(Window());
        if (name == u"查看"_s || name == u"查询"_s)
            return ui.Get<tk::ShapeBox>(u"查看通讯录框");
        if (name == u"添加"_s || name == u"修改"_s)
            return ui.Get<tk::ShapeBox>(u"添加通讯录框");
        if (name == u"密码"_s)
            return ui.Get<tk::ShapeBox>(u"密码外形框");
        if (name == u"备份"_s)
            return ui.Get<tk::ShapeBox>(u"备份外形框");
        if (name == u"皮肤"_s)
            return ui.Get<tk::ShapeBox>(u"皮肤外形框");
        // Any name not matched above ends here, not just 设置, so a mistyped name silently gives the
        // settings box.
        return ui.Get<tk::ShapeBox>(u"设置外形框");
    }

    // Keeps the order of the list below, so results can be compared with a literal list. The
    // company page and the search box count as entries of their own: an open 查询 panel gives two,
    // the list box and 查询外形框.
    QList<tk::ShapeBox*> VisiblePanels()
    {
        const tests::Controls ui(Window());
        QList<tk::ShapeBox*> out;
        for (tk::ShapeBox* p :
             {ui.Get<tk::ShapeBox>(u"查看通讯录框"), ui.Get<tk::ShapeBox>(u"添加通讯录框"),
              ui.Get<tk::ShapeBox>(u"公司信息框"), ui.Get<tk::ShapeBox>(u"查询外形框"),
              ui.Get<tk::ShapeBox>(u"密码外形框"), ui.Get<tk::ShapeBox>(u"备份外形框"),
              ui.Get<tk::ShapeBox>(u"皮肤外形框"), ui.Get<tk::ShapeBox>(u"设置外形框")})
            if (p->Visible())
                out.append(p);
        return out;
    }
};

const QStringList kPanelNames = {u"查看"_s, u"添加"_s, u"修改"_s, u"查询"_s,
                                 u"密码"_s, u"备份"_s, u"皮肤"_s, u"设置"_s};

TEST_F(MainWindowTest, CreationStartsOnTheListWithTheLoginStrip)
{
    const tests::Controls ui(Window());
    EXPECT_EQ(Window().Width(), 760);
    EXPECT_EQ(Window().Height(), 462);
    EXPECT_EQ(Window().Caption(), u"岚舟通讯录"_s);
    // Comparing the whole list, not just one box, also proves that no other panel is open at the
    // start.
    EXPECT_EQ(VisiblePanels(), QList<tk::ShapeBox*>{ui.Get<tk::ShapeBox>(u"查看通讯录框")});
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"登录框")->Visible());
    EXPECT_EQ(ui.Get<tk::ListView>(u"通讯录列表框")->RowCount(), 0);
    // These panels share one top-left corner, so switching swaps them in place. The company page
    // checked after them has a corner of its own.
    for (tk::ShapeBox* p :
         {ui.Get<tk::ShapeBox>(u"添加通讯录框"), ui.Get<tk::ShapeBox>(u"密码外形框"),
          ui.Get<tk::ShapeBox>(u"备份外形框"), ui.Get<tk::ShapeBox>(u"皮肤外形框"),
          ui.Get<tk::ShapeBox>(u"设置外形框")})
        EXPECT_EQ(p->pos(), QPoint(95, 44)) << p->objectName().toStdString();
    EXPECT_EQ(ui.Get<tk::ShapeBox>(u"公司信息框")->pos(), QPoint(1, 36));
    // The window handle is stored as decimal text under cx/hwnd while the window is created.
    EXPECT_EQ(ReadSetting(u"cx"_s, u"hwnd"_s), QString::number(Window().Handle()));
    // The title strip's close, minimise and help buttons go where the skin puts them.
    EXPECT_EQ(ui.Get<tk::PictureButton>(u"关闭按钮")->pos(), QPoint(739, 5));
    // The three buttons stand 18 pixels apart from right to left: 739, 721, 703.
    EXPECT_EQ(ui.Get<tk::PictureButton>(u"最小化按钮")->pos(), QPoint(721, 5));
    EXPECT_EQ(ui.Get<tk::PictureButton>(u"帮助按钮1")->pos(), QPoint(703, 5));
    // The title strip and the top-right corner drag the window like the top-left corner.
    EXPECT_EQ(ui.Get<tk::Label>(u"标签7")->MouseTarget(), ui.Get<tk::Label>(u"标签8"));
    EXPECT_EQ(ui.Get<tk::Label>(u"标签3")->MouseTarget(), ui.Get<tk::Label>(u"标签8"));
}

TEST_F(MainWindowTest, CreationReadsHintsCaptionAndModeFromTheSettings)
{
    struct Case {
        QString cx1, cxlx1, tishi;
        int exact;
        bool hint;
        QString caption;
        bool tip;
    };
    // Row one has empty settings and shows the defaults: hint and tip visible, caption 快速查询：. The
    // last row gives the odd values: "1.00000001" hides the hint just as "1" does, so the text
    // need not be exactly "1", while the tip setting "x" does not count as 1 and leaves the tip
    // showing.
    const QList<Case> cases = {
        {{}, {}, {}, 0, true, u"快速查询："_s, true},
        {u"1"_s, u"姓 名 ："_s, u"1"_s, 1, false, u"姓 名 ："_s, false},
        {u"0"_s, u"传 真 ："_s, u"0"_s, 0, true, u"传 真 ："_s, true},
        {u"1.00000001"_s, {}, u"x"_s, 1, false, u"快速查询："_s, true},
    };
    for (const Case& c : cases) {
        WriteSetting(u"tip"_s, u"cx1"_s, c.cx1);
        WriteSetting(u"txl"_s, u"cxlx1"_s, c.cxlx1);
        WriteSetting(u"txl"_s, u"tishi"_s, c.tishi);
        Program().MainExactSearch = c.exact;
        // The settings and the search mode are read during creation, so the window is rebuilt
        // after they are written. The controls are looked up again because the old ones went with
        // the old window.
        Recreate();
        const tests::Controls ui(Window());
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible(), c.hint);
        EXPECT_EQ(ui.Get<tk::Label>(u"类型标签")->Caption(), c.caption);
        // Exact search is marked by a pink caption, the other mode by a black one. The two menu
        // ticks below follow the same flag and exclude each other.
        EXPECT_EQ(ui.Get<tk::Label>(u"类型标签")->TextColor(),
                  c.exact ? QColor(255, 80, 128) : QColor(0, 0, 0));
        EXPECT_EQ(Window().菜单().IsChecked(u"精确查询"_s), c.exact == 1);
        EXPECT_EQ(Window().菜单().IsChecked(u"模糊查询"_s), c.exact != 1);
        EXPECT_EQ(ui.Get<tk::PictureButton>(u"帮助提示标签")->Visible(), c.tip);
    }
}

TEST_F(MainWindowTest, PanelsOtherThanListAndSkinNeedALogin)
{
    for (int loggedIn : {0, 1}) {
        for (const QString& name : kPanelNames) {
            Program().LoggedIn = loggedIn;
            // Goes back to the list first, a switch allowed in both login states. A refused switch
            // can then be recognised by the list box still being the only one open.
            Window().SwitchPanel(u"查看"_s);
            const QStringList shown = MessagesOf([&] { Window().SwitchPanel(name); });
            // Logged out, two of the eight names pass, 查看 and 皮肤. The other six must show one
            // login message and change nothing.
            const bool allowed = loggedIn == 1 || name == u"查看"_s || name == u"皮肤"_s;
            SCOPED_TRACE(name.toStdString() + " logged in " + std::to_string(loggedIn));
            if (allowed) {
                EXPECT_TRUE(shown.isEmpty());
                EXPECT_TRUE(PanelOf(name)->Visible());
                EXPECT_EQ(Named<tk::ShapeBox>(u"查询外形框")->Visible(), name == u"查询"_s);
                // 查询 leaves the list box open and adds the search box, hence 2. The other panels
                // open a single box.
                EXPECT_EQ(VisiblePanels().size(), name == u"查询"_s ? 2 : 1);
            } else {
                EXPECT_EQ(shown, QStringList{u"请先登录！"_s});
                EXPECT_EQ(VisiblePanels(),
                          QList<tk::ShapeBox*>{Named<tk::ShapeBox>(u"查看通讯录框")});
            }
        }
    }
    // An unknown name leaves every panel hidden.
    Window().SwitchPanel(u"别处"_s);
    EXPECT_TRUE(VisiblePanels().isEmpty());
}

TEST_F(MainWindowTest, SideButtonsWhileLoggedOut)
{
    const tests::Controls ui(Window());
    for (tk::PictureButton* b :
         {ui.Get<tk::PictureButton>(u"添加按钮"), ui.Get<tk::PictureButton>(u"查询按钮"),
          ui.Get<tk::PictureButton>(u"打印按钮"), ui.Get<tk::PictureButton>(u"设置按钮"),
          ui.Get<tk::PictureButton>(u"密码修改按钮")}) {
        // The skin panel opens without a login and is not the panel of any button in this loop, so
        // finding it still open after the click shows that the refusal left the panels alone.
        ui.Get<tk::PictureButton>(u"皮肤按钮")->click();
        EXPECT_EQ(MessagesOf([b] { b->click(); }), QStringList{u"请先登录！"_s})
            << b->objectName().toStdString();
        EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"皮肤外形框")->Visible());
    }
    EXPECT_TRUE(MessagesOf([&] { ui.Get<tk::PictureButton>(u"查看按钮")->click(); }).isEmpty());
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"查看通讯录框")->Visible());
}

TEST_F(MainWindowTest, AddingAlwaysOpensThePersonalPage)
{
    LogIn();
    const tests::Controls ui(Window());
    QSignalSpy reset(&Window(), &MainWindow::editorResetRequested);
    // Sets up leftovers for the add button to clear: a current contact, an open company page and a
    // caption to match. Without them the checks below could pass on a fresh window without the
    // button doing anything.
    Program().CurrentContactId = 7;
    ui.Get<tk::ShapeBox>(u"公司信息框")->SetVisible(true);
    ui.Get<tk::Label>(u"选项标签")->SetCaption(u"个人信息"_s);
    ui.Get<tk::PictureButton>(u"添加按钮")->click();
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"添加通讯录框")->Visible());
    EXPECT_FALSE(ui.Get<tk::ShapeBox>(u"公司信息框")->Visible());
    // The caption names the page a click would lead to, not the open one: with the personal page
    // showing it reads 公司信息.
    EXPECT_EQ(ui.Get<tk::Label>(u"选项标签")->Caption(), u"公司信息"_s);
    EXPECT_EQ(Program().CurrentContactId, 0);
    EXPECT_EQ(reset.count(), 1);

    ui.Get<tk::PictureButton>(u"查询按钮")->click();
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"查询外形框")->Visible());
}

TEST_F(MainWindowTest, ButtonsOfLaterWindowsEmitTheirSignals)
{
    const tests::Controls ui(Window());
    struct Case {
        tk::PictureButton* button;
        void (MainWindow::*signal)();
    };
    const QList<Case> cases = {
        {ui.Get<tk::PictureButton>(u"关闭按钮"), &MainWindow::requestExit},
        {ui.Get<tk::PictureButton>(u"帮助按钮1"), &MainWindow::helpRequested},
        {ui.Get<tk::PictureButton>(u"查询按钮2"), &MainWindow::quickQueryRequested},
        {ui.Get<tk::PictureButton>(u"修改按钮"), &MainWindow::editRequested},
        {ui.Get<tk::PictureButton>(u"删除按钮"), &MainWindow::deleteRequested},
        {ui.Get<tk::PictureButton>(u"确定按钮1"), &MainWindow::saveRequested},
        {ui.Get<tk::PictureButton>(u"查询按钮1"), &MainWindow::searchRequested},
        {ui.Get<tk::PictureButton>(u"导出按钮"), &MainWindow::exportRequested},
        {ui.Get<tk::PictureButton>(u"导入按钮"), &MainWindow::importRequested},
        {ui.Get<tk::PictureButton>(u"登录按钮1"), &MainWindow::loginRequested},
        {ui.Get<tk::PictureButton>(u"P确定按钮"), &MainWindow::passwordChangeRequested},
    };
    for (const Case& c : cases) {
        // A new spy for each button starts at zero, so the count belongs to this click alone. No
        // login is made in this test; the signals are emitted all the same.
        QSignalSpy spy(&Window(), c.signal);
        c.button->click();
        EXPECT_EQ(spy.count(), 1) << c.button->objectName().toStdString();
    }
    // The other maintenance buttons reach their flow from the panel itself.
    const struct {
        tk::PictureButton* button;
        void (MaintenancePanel::*signal)();
    } panelCases[] = {
        {ui.Get<tk::PictureButton>(u"备份按钮"), &MaintenancePanel::backupRequested},
        {ui.Get<tk::PictureButton>(u"恢复按钮"), &MaintenancePanel::restoreRequested},
        {ui.Get<tk::PictureButton>(u"压缩按钮"), &MaintenancePanel::compactRequested},
        {ui.Get<tk::PictureButton>(u"清空按钮"), &MaintenancePanel::clearRequested},
    };
    for (const auto& c : panelCases) {
        QSignalSpy spy(&Window().备份外形框(), c.signal);
        c.button->click();
        EXPECT_EQ(spy.count(), 1) << c.button->objectName().toStdString();
    }
    QSignalSpy skins(&Window(), &MainWindow::skinChosen);
    ui.Get<tk::PictureButton>(u"橙色皮肤选择框")->click();
    ui.Get<tk::PictureButton>(u"蓝色皮肤选择框")->click();
    // One spy watches both clicks. The first index is the emission in click order, the second the
    // signal's argument, which carries the skin name. The assert keeps the indexing below in
    // range.
    ASSERT_EQ(skins.count(), 2);
    EXPECT_EQ(skins[0][0].toString(), u"橙色"_s);
    EXPECT_EQ(skins[1][0].toString(), u"蓝色"_s);
}

TEST_F(MainWindowTest, HelpTipIsHiddenForGoodOnce)
{
    const tests::Controls ui(Window());
    ASSERT_TRUE(ui.Get<tk::PictureButton>(u"帮助提示标签")->Visible());
    // Stays at zero to the end of the test, which shows that clicking the tip itself hides it
    // without opening help.
    QSignalSpy help(&Window(), &MainWindow::helpRequested);
    ui.Get<tk::PictureButton>(u"帮助提示标签")->click();
    EXPECT_FALSE(ui.Get<tk::PictureButton>(u"帮助提示标签")->Visible());
    EXPECT_EQ(ReadSetting(u"txl"_s, u"tishi"_s), u"1"_s);
    // Proves the choice is read back from the settings and not just kept in the old window. From
    // here on, controls are fetched with Named, since the pointers behind ui are gone.
    Recreate();
    EXPECT_FALSE(Named<tk::PictureButton>(u"帮助提示标签")->Visible());

    // With the tip already hidden, the help button only opens help.
    WriteSetting(u"txl"_s, u"tishi"_s, u"1.0"_s);
    QSignalSpy help2(&Window(), &MainWindow::helpRequested);
    Named<tk::PictureButton>(u"帮助按钮")->click();
    // The text "1.0" serves as a marker: had the help button stored the setting again, it would
    // now read "1", as it does when a visible tip is clicked away.
    EXPECT_EQ(ReadSetting(u"txl"_s, u"tishi"_s), u"1.0"_s);
    EXPECT_EQ(help2.count(), 1);
    EXPECT_EQ(help.count(), 0);
}

TEST_F(MainWindowTest, HelpButtonHidesAVisibleTipAndOpensHelp)
{
    QSignalSpy help(&Window(), &MainWindow::helpRequested);
    Named<tk::PictureButton>(u"帮助按钮")->click();
    EXPECT_FALSE(Named<tk::PictureButton>(u"帮助提示标签")->Visible());
    EXPECT_EQ(ReadSetting(u"txl"_s, u"tishi"_s), u"1"_s);
    EXPECT_EQ(help.count(), 1);
}

TEST_F(MainWindowTest, ListIsSortedByNameAndCarriesTheId)
{
    for (const QString& name : {u"王五"_s, u"Bob"_s, u"李四"_s, u"张三"_s, u"alice"_s})
        AddContact(name, u"朋友"_s, QString(name + u"-电话"_s));
    LogIn();
    const QStringList names = ListedNames();
    // Stops here on a wrong count, so that a missing name does not reach the comparisons below as
    // an index of -1.
    ASSERT_EQ(names.size(), 5);
    // Chinese names sort by pinyin: 李 (li) before 王 (wang) before 张 (zhang).
    EXPECT_LT(names.indexOf(u"李四"_s), names.indexOf(u"王五"_s));
    EXPECT_LT(names.indexOf(u"王五"_s), names.indexOf(u"张三"_s));

    tk::ListView& list = *Named<tk::ListView>(u"通讯录列表框");
    const int row = int(names.indexOf(u"张三"_s));
    // Looks the id up by name, independently of the list, and compares it with the value the row
    // carries. That value ties a row to its contact, since the visible cells hold no id.
    ASSERT_TRUE(MainRecordset().OpenSql(u"select 编号 from txlsj where xm = ?"_s, {u"张三"_s}));
    EXPECT_EQ(list.RowValue(row), MainRecordset().GetInteger(0));
    EXPECT_EQ(list.RowIcon(row), 0);
    // Expected text of columns 1 to 8: name, phone, company phone, mobile, fax, company fax,
    // group, notes. AddContact builds each number from the name plus a suffix of its own, so two
    // swapped columns would show. The line break in the notes must survive.
    const QStringList cells = {u"张三"_s,      u"张三-电话"_s,   u"张三-公司电话"_s,
                               u"张三-手机"_s, u"张三-传真"_s,   u"张三-公司传真"_s,
                               u"朋友"_s,      u"备注\n第二行"_s};
    // List columns are counted from 1 here, so cells[0], the name, is compared with column 1.
    for (int c = 0; c < cells.size(); ++c)
        EXPECT_EQ(list.CellText(row, c + 1), cells[c]) << c;
}

TEST_F(MainWindowTest, NothingIsListedWhileLoggedOut)
{
    AddContact(u"张三"_s, u"朋友"_s);
    FillContactList(Window());
    EXPECT_EQ(Named<tk::ListView>(u"通讯录列表框")->RowCount(), 0);
    // After the direct fill above, this tries the other ways to load the list: the group filter
    // and then a click on the refresh star. Each has to respect the login flag by itself.
    Named<tk::ComboBox>(u"分类选择框")->itemChosen(0);
    QTest::mouseClick(Named<tk::Label>(u"标签10"), Qt::LeftButton);
    EXPECT_EQ(Named<tk::ListView>(u"通讯录列表框")->RowCount(), 0);
}

TEST_F(MainWindowTest, FailingListQueryIsReportedNotShownAsAnEmptyBook)
{
    AddContact(u"张三"_s, u"朋友"_s);
    LogIn();
    // Makes sure a contact is listed before the table goes away, so that the empty list below
    // comes from the failed query and not from an empty book.
    ASSERT_EQ(ListedNames(), QStringList{u"张三"_s});
    // What a damaged table looks like to the list: its query fails.
    ASSERT_TRUE(MainConnection().Execute(u"alter table txlsj rename to txlsj_gone"_s));

    // Three loads are tried: the full fill, the filter on 全部 (item 0) and the filter on a group
    // (item 1). Each must show exactly one message and also drop the old rows, so stale contacts
    // are not taken for current ones.
    tk::ComboBox& filter = *Named<tk::ComboBox>(u"分类选择框");
    const std::function<void()> acts[] = {
        [&] { FillContactList(Window()); },
        [&] { Q_EMIT filter.itemChosen(0); },
        [&] { Q_EMIT filter.itemChosen(1); },
    };
    for (const auto& act : acts) {
        EXPECT_EQ(MessagesOf(act), QStringList{ContactListFailedMessage()});
        EXPECT_TRUE(ListedNames().isEmpty());
    }
}

TEST_F(MainWindowTest, EmptyDatabaseOffersAllAndFriends)
{
    LogIn();
    tk::ComboBox& filter = *Named<tk::ComboBox>(u"分类选择框");
    // With no contacts there are no groups to collect, so 朋友 is offered by default. 全部 belongs to
    // the filter only; the editor's group box starts directly with 朋友.
    ASSERT_EQ(filter.Count(), 2);
    EXPECT_EQ(filter.ItemText(0), u"全部"_s);
    EXPECT_EQ(filter.ItemText(1), u"朋友"_s);
    EXPECT_EQ(Named<tk::ComboBox>(u"分组组合框")->ItemText(0), u"朋友"_s);
    EXPECT_EQ(Named<tk::ComboBox>(u"证件类型组合框")->ItemText(0), u"身份证"_s);
}

TEST_F(MainWindowTest, GroupFilterBindsTheGroupName)
{
    // Contains both kinds of quote, so a query that pasted the name into its text would break on
    // it.
    const QString quoted = u"O'Brien 的\"朋友\""_s;
    AddContact(u"乙"_s, quoted);
    AddContact(u"甲"_s, quoted);
    AddContact(u"丙"_s, u"同事"_s);
    // Pasted into a query between single quotes, this name would turn the condition into one that
    // is true for every row, and all four contacts would be listed. Bound as a value it matches
    // only 丁.
    AddContact(u"丁"_s, u"' or '1'='1"_s);
    LogIn();
    tk::ComboBox& filter = *Named<tk::ComboBox>(u"分类选择框");
    const int quotedItem = filter.FindItem(quoted);
    // Index 0 is 全部, so a real group has to be above it.
    ASSERT_GT(quotedItem, 0);

    filter.SetCurrentIndex(quotedItem);
    Q_EMIT filter.itemChosen(quotedItem);
    // 乙 was added first, but the filtered list is sorted by name like the full one: 甲 (jia) before
    // 乙 (yi).
    EXPECT_EQ(ListedNames(), (QStringList{u"甲"_s, u"乙"_s}));

    const int injection = filter.FindItem(u"' or '1'='1"_s);
    // The current index is still on the quoted group here. That the list follows anyway shows the
    // filter goes by the signal's argument, not by the selected item.
    Q_EMIT filter.itemChosen(injection);
    EXPECT_EQ(ListedNames(), QStringList{u"丁"_s});

    Q_EMIT filter.itemChosen(0);
    EXPECT_EQ(ListedNames().size(), 4);
    EXPECT_TRUE(Named<tk::ListView>(u"通讯录列表框")->Visible());

    // A reload puts the filter back on "全部".
    filter.SetCurrentIndex(quotedItem);
    FillContactList(Window());
    EXPECT_EQ(filter.CurrentIndex(), 0);
}

// The group list gives case variants as one item, so the filter finds all of them.
TEST_F(MainWindowTest, GroupFilterFindsEveryCaseVariantOfItsItem)
{
    AddContact(u"甲"_s, u"ACME"_s);
    AddContact(u"乙"_s, u"acme"_s);
    AddContact(u"丙"_s, u"Acme Ltd"_s);
    LogIn();
    tk::ComboBox& filter = *Named<tk::ComboBox>(u"分类选择框");
    // The three items are 全部, one for ACME and acme together, and Acme Ltd. 朋友 is not among them,
    // as it is only the fallback for a book without groups.
    ASSERT_EQ(filter.Count(), 3);
    const int item = filter.FindItem(u"ACME"_s);
    ASSERT_GT(item, 0);
    filter.SetCurrentIndex(item);
    Q_EMIT filter.itemChosen(item);
    // Acme Ltd stays out: case is ignored, but the whole group name has to match.
    EXPECT_EQ(ListedNames(), (QStringList{u"甲"_s, u"乙"_s}));
}

TEST_F(MainWindowTest, ColumnChoosersSwapWidthsAndCaptions)
{
    struct Case {
        bool phone;
        int item;
        QList<int> widths; // columns 2 to 6
        QString caption;
    };
    // The steps build on each other. The phone chooser moves the 130 pixels between columns 2 and
    // 3, the mobile chooser between columns 4, 5 and 6, and neither touches the other's columns.
    // In the second step column 3 is still 130 from the first while column 6 takes over from
    // column 4. Reordering the rows would change the expected widths.
    const QList<Case> cases = {
        {true, 1, {0, 130, 130, 0, 0}, u"公司电话"_s},
        {false, 2, {0, 130, 0, 0, 130}, u"公司传真"_s},
        {false, 1, {0, 130, 0, 130, 0}, u"传真"_s},
        {true, 0, {130, 0, 0, 130, 0}, u"电话"_s},
        {false, 0, {130, 0, 130, 0, 0}, u"手机"_s},
    };
    LogIn();
    const tests::Controls ui(Window());
    for (const Case& c : cases) {
        // Q_EMIT expands to nothing, so the parentheses simply wrap the choice of combo box, and
        // the signal is emitted on the one chosen.
        Q_EMIT(c.phone ? ui.Get<tk::ComboBox>(u"电话选择框") : ui.Get<tk::ComboBox>(u"手机选择框"))
            ->itemChosen(c.item);
        FillContactList(Window()); // a reload keeps the chosen widths
        QList<int> widths;
        for (int col = 2; col <= 6; ++col)
            widths.append(ui.Get<tk::ListView>(u"通讯录列表框")->ColumnWidth(col));
        EXPECT_EQ(widths, c.widths) << c.caption.toStdString();
        EXPECT_EQ(
            (c.phone ? ui.Get<tk::Label>(u"电话标签") : ui.Get<tk::Label>(u"手机标签"))->Caption(),
            c.caption);
    }
}

TEST_F(MainWindowTest, HeaderLabelsLieOverTheirComboBoxes)
{
    const tests::Controls ui(Window());
    // The label has to cover its combo box exactly: it is what the user sees and clicks, and the
    // click opens the list of the box beneath.
    EXPECT_EQ(ui.Get<tk::Label>(u"电话标签")->geometry(),
              ui.Get<tk::ComboBox>(u"电话选择框")->geometry());
    EXPECT_EQ(ui.Get<tk::Label>(u"手机标签")->geometry(),
              ui.Get<tk::ComboBox>(u"手机选择框")->geometry());
    EXPECT_EQ(ui.Get<tk::Label>(u"标签4")->geometry(),
              ui.Get<tk::ComboBox>(u"分类选择框")->geometry());
    EXPECT_EQ(ui.Get<tk::Label>(u"类型标签")->parentWidget(),
              ui.Get<tk::ComboBox>(u"查询类型组合框")->parentWidget());

    Window().show();
    QTest::mouseClick(ui.Get<tk::Label>(u"手机标签"), Qt::LeftButton);
    EXPECT_TRUE(ui.Get<tk::ComboBox>(u"手机选择框")->view()->isVisible());
    // Closes the list again so that it does not stay open over the clicks that follow.
    ui.Get<tk::ComboBox>(u"手机选择框")->hidePopup();
    // The search type combo is never shown itself; its caption opens its list.
    Program().LoggedIn = 1;
    // Needs the login flag set just before; otherwise the switch would be refused with a message
    // and the search panel would stay closed.
    Window().SwitchPanel(u"查询"_s);
    EXPECT_TRUE(ui.Get<tk::ComboBox>(u"查询类型组合框")->isHidden());
    QTest::mouseClick(ui.Get<tk::Label>(u"类型标签"), Qt::LeftButton);
    EXPECT_TRUE(ui.Get<tk::ComboBox>(u"查询类型组合框")->view()->isVisible());
    ui.Get<tk::ComboBox>(u"查询类型组合框")->hidePopup();
    // The list opens on the type the caption names, not on its first item.
    ui.Get<tk::Label>(u"类型标签")->SetCaption(u"姓 名 ："_s);
    QTest::mouseClick(ui.Get<tk::Label>(u"类型标签"), Qt::LeftButton);
    // The caption ends in a colon that the list item lacks, so the match is made on 姓 名 without
    // it.
    EXPECT_EQ(ui.Get<tk::ComboBox>(u"查询类型组合框")->view()->currentIndex().data().toString(),
              u"姓 名 "_s);
    ui.Get<tk::ComboBox>(u"查询类型组合框")->hidePopup();
}

TEST_F(MainWindowTest, RefreshStarAndViewButtonReload)
{
    LogIn();
    // Added after the login has filled the list, so the contact is in the database but not yet on
    // screen. It can only appear through a reload.
    AddContact(u"新人"_s, u"朋友"_s);
    const tests::Controls ui(Window());
    QTest::mouseClick(ui.Get<tk::Label>(u"标签10"), Qt::LeftButton);
    EXPECT_EQ(ListedNames(), QStringList{u"新人"_s});

    // After a search the view button reloads once.
    ui.Get<tk::ListView>(u"通讯录列表框")->Clear();
    Program().SearchResultsShown = 1;
    ui.Get<tk::PictureButton>(u"查看按钮")->click();
    EXPECT_EQ(ListedNames(), QStringList{u"新人"_s});
    EXPECT_EQ(Program().SearchResultsShown, 0);
    ui.Get<tk::ListView>(u"通讯录列表框")->Clear();
    ui.Get<tk::PictureButton>(u"查看按钮")->click();
    EXPECT_TRUE(ListedNames().isEmpty());
}

TEST_F(MainWindowTest, ListStripesAreWrittenAndRepaired)
{
    Window();
    const QString path = QDir(dir.path()).filePath(u"bj1.hzv"_s);
    // The first pass checks the file written when the window was created, then deletes it and
    // repaints. The second pass checks the file that this repaint wrote.
    for (int pass = 0; pass < 2; ++pass) {
        QImage stripes(path);
        ASSERT_FALSE(stripes.isNull()) << pass;
        // The picture is one pixel wide and 40 high: rows 0 to 19 white, rows 20 to 39 in the
        // window's background colour. The pixels tested are the first and last of each half, so a
        // shifted boundary would be noticed.
        EXPECT_EQ(stripes.size(), QSize(1, 40));
        EXPECT_EQ(stripes.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(stripes.pixelColor(0, 19), QColor(Qt::white));
        EXPECT_EQ(stripes.pixelColor(0, 20), Window().BackgroundColor());
        EXPECT_EQ(stripes.pixelColor(0, 39), Window().BackgroundColor());
        EXPECT_FALSE(Named<tk::ListView>(u"通讯录列表框")->BackgroundPicture().isNull());
        ASSERT_TRUE(QFile::remove(path));
        PaintMainWindow(Window());
    }
    // A number without a stripe file gives an empty path. Number 0 uses bj.hzv with no digit,
    // unlike the bj1.hzv checked above.
    EXPECT_TRUE(StripeFilePath(13).isEmpty());
    EXPECT_TRUE(StripeFilePath(0).endsWith(u"/bj.hzv"_s));
}

TEST_F(MainWindowTest, StripesSurviveAFullDisk)
{
    Window();
    const QString path = QDir(dir.path()).filePath(u"bj1.hzv"_s);
    // The bytes of the good file written at creation, kept for comparison. A file that cannot be
    // opened gives an empty array, which the assert then rejects.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    // By default this signal ends the process when a write goes past the size limit. Ignored, it
    // lets the write fail with an error instead, which is the case to be tested.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The file size limit stops every write past 16 bytes, as a full disk would.
    for (const bool gone : {false, true}) {
        // The first pass keeps the existing file, which must stay the same byte for byte. The
        // second removes it, and then no cut-off file may be left in its place.
        if (gone) {
            ASSERT_TRUE(QFile::remove(path));
        }
        rlimit tight = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        tight.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
        PaintMainWindow(Window());
        // Lifted right after the paint, before any check, because the limit applies to the whole
        // process and a failing assert would leave the test with it still in force.
        setrlimit(RLIMIT_FSIZE, &saved);

        QFile file(path);
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                  gone ? QByteArray() : before)
            << gone;
        // The list must show its stripes even when the file could not be written, so the picture
        // cannot depend on reading that file back.
        const QImage shown = Named<tk::ListView>(u"通讯录列表框")->BackgroundPicture().toImage();
        ASSERT_EQ(shown.size(), QSize(1, 40)) << gone;
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white)) << gone;
        EXPECT_EQ(shown.pixelColor(0, 39), Window().BackgroundColor()) << gone;
    }
    std::signal(SIGXFSZ, previous);
}

TEST_F(MainWindowTest, FixedColoursFollowTheSkinName)
{
    struct Case {
        QString skin;
        QColor loginFill, loginOutline, editBackground, star;
    };
    // The fixture starts in blue, so taking orange first makes both rows a real change of colours.
    const QList<Case> cases = {
        {u"橙色"_s, {254, 221, 105}, {255, 180, 0}, {255, 255, 223}, {255, 128, 0}},
        {u"蓝色"_s, {187, 239, 255}, {68, 213, 255}, {240, 252, 255}, {0, 136, 255}},
    };
    for (const Case& c : cases) {
        UseSkin(c.skin);
        // UseSkin only loads the skin and records its name; the controls take the new colours when
        // the window is painted again.
        PaintMainWindow(Window());
        const tests::Controls ui(Window());
        SCOPED_TRACE(c.skin.toStdString());
        EXPECT_EQ(ui.Get<tk::ShapeBox>(u"登录框")->FillColor(), c.loginFill);
        EXPECT_EQ(ui.Get<tk::ShapeBox>(u"登录框")->OutlineColor(), c.loginOutline);
        EXPECT_EQ(ui.Get<tk::ShapeBox>(u"查询外形框")->FillColor(), c.loginFill);
        EXPECT_EQ(ui.Get<tk::EditBox>(u"密码框")->BackgroundColor(), c.editBackground);
        EXPECT_EQ(ui.Get<tk::EditBox>(u"查询框")->BackgroundColor(), c.editBackground);
        EXPECT_EQ(ui.Get<tk::Label>(u"类型标签")->BackgroundColor(), c.loginFill);
        // This outline is the same grey under both skins, unlike the other colours checked here.
        EXPECT_EQ(ui.Get<tk::ShapeBox>(u"外形框7")->OutlineColor(), QColor(164, 162, 158));
        EXPECT_EQ(ui.Get<tk::Label>(u"标签10")->TextColor(), c.star);
        const bool blue = c.skin == u"蓝色"_s;
        // Tag S1 marks the skin in use and S0 the other, so exactly one of the two pictures is
        // ticked.
        EXPECT_EQ(ui.Get<tk::PictureButton>(u"蓝色皮肤选择框")->Tag(), blue ? u"S1"_s : u"S0"_s);
        EXPECT_EQ(ui.Get<tk::PictureButton>(u"橙色皮肤选择框")->Tag(), blue ? u"S0"_s : u"S1"_s);
    }
}

// Adds nothing to its base. TEST_F takes the suite name from the class, so this groups the
// settings tests under a name of their own.
class SettingsPanelTest : public MainWindowTest {};

TEST_F(SettingsPanelTest, CheckButtonsFollowTheFlagsWhenPainted)
{
    // Set before the first Named call, since that call creates and paints the window, and painting
    // is what copies the flags to the buttons.
    Program().AutoStartOn = 1;
    Program().ShowQueryAtStart = 0;
    EXPECT_EQ(Named<tk::PictureButton>(u"随机启动按钮")->Tag(), u"S1"_s);
    EXPECT_EQ(Named<tk::PictureButton>(u"显示查询窗口按钮")->Tag(), u"S0"_s);
}

TEST_F(SettingsPanelTest, ClicksSwitchQueryAtStartAndAutoStart)
{
    // Each step: the button clicked, then cxck, ShowQueryAtStart, AutoStartOn and whether
    // the autostart entry exists.
    struct Step {
        bool queryButton;
        QString cxck;
        int query, autoStart;
        bool entry;
    };
    // Both flags start at 0 and each step continues from the one before. The fifth turns start at
    // login off again so that the sixth can show the query button bringing it back, this time from
    // a state reached by clicks.
    const QList<Step> steps = {
        {true, u"1"_s, 1, 1, true},   // switching the query window on also starts at login
        {true, u"0"_s, 0, 1, true},   // switching it off leaves start at login alone
        {false, u"0"_s, 0, 0, false}, // start at login off
        {false, u"0"_s, 0, 1, true},  // and on again
        {false, u"0"_s, 0, 0, false}, {true, u"1"_s, 1, 1, true},
    };
    const tests::Controls ui(Window());
    int n = 0;
    for (const Step& s : steps) {
        (s.queryButton ? ui.Get<tk::PictureButton>(u"显示查询窗口按钮")
                       : ui.Get<tk::PictureButton>(u"随机启动按钮"))
            ->click();
        SCOPED_TRACE(n++);
        EXPECT_EQ(ReadSetting(u"txl"_s, u"cxck"_s), s.cxck);
        EXPECT_EQ(Program().ShowQueryAtStart, s.query);
        EXPECT_EQ(Program().AutoStartOn, s.autoStart);
        EXPECT_EQ(platform.autoStart.contains(u"hzvtxl"_s), s.entry);
        EXPECT_EQ(ui.Get<tk::PictureButton>(u"显示查询窗口按钮")->Tag(),
                  s.query ? u"S1"_s : u"S0"_s);
        EXPECT_EQ(ui.Get<tk::PictureButton>(u"随机启动按钮")->Tag(),
                  s.autoStart ? u"S1"_s : u"S0"_s);
    }
    // The last step leaves the entry in place: the program path in double quotes, followed by the
    // argument aa.
    EXPECT_EQ(platform.autoStart.value(u"hzvtxl"_s), u"\"/opt/hzvtxl/hzvtxl\" aa"_s);
}

// The first-use tip stays over the panels until it is clicked away; on a first start the
// user sets up sync under it, so no control of this panel (the sync status included, which
// is where discovery and progress are told) may lie beneath it.
TEST_F(SettingsPanelTest, NoControlLiesUnderTheFirstUseTip)
{
    const tests::Controls ui(Window());
    const auto* tip = ui.Get<tk::PictureButton>(u"帮助提示标签");
    ASSERT_TRUE(tip->Visible());
    // The tip and the controls have different parents, so both rectangles are converted to window
    // coordinates before they are compared.
    const QRect tipArea(tip->mapTo(&Window(), QPoint(0, 0)), tip->size());
    const QList<QWidget*> controls = PanelOf(u"设置"_s)->findChildren<QWidget*>();
    // An empty search would let the loop below pass without checking a single control.
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* control : controls) {
        const QRect area(control->mapTo(&Window(), QPoint(0, 0)), control->size());
        EXPECT_FALSE(area.intersects(tipArea))
            << control->objectName().toStdString() << " at " << area.x() << "," << area.y();
    }
}

TEST_F(SettingsPanelTest, FailedAutoStartWriteStillTicksTheButton)
{
    // The platform now refuses to store the entry. The flag and the tick still follow the click,
    // so they show what the user chose, not whether the entry exists.
    platform.failWrites = true;
    Named<tk::PictureButton>(u"随机启动按钮")->click();
    EXPECT_EQ(Program().AutoStartOn, 1);
    EXPECT_EQ(Named<tk::PictureButton>(u"随机启动按钮")->Tag(), u"S1"_s);
}

TEST_F(SettingsPanelTest, AutoStartEntryOnTheDesktop)
{
    const QString config = dir.filePath(u"config-home"_s);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Points the autostart folder into the temporary directory, so the test does not touch the
    // entries of the user who runs it.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // The path holds a space and Chinese characters, so the entry must be quoted when written and
    // come back unchanged when read.
    LinuxPlatform desktop(u"/opt/岚舟 通讯录/hzvtxl"_s);
    SetCurrentPlatform(&desktop);
    const QString entry = config + u"/autostart/hzvtxl.desktop"_s;

    Named<tk::PictureButton>(u"随机启动按钮")->click();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_EQ(desktop.ReadAutoStart(u"hzvtxl"_s), u"\"/opt/岚舟 通讯录/hzvtxl\" aa"_s);
    Named<tk::PictureButton>(u"随机启动按钮")->click();
    EXPECT_FALSE(QFile::exists(entry));

    // The fixture's platform is put back before desktop goes out of scope, as the current platform
    // is held by pointer.
    SetCurrentPlatform(&platform);
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(MainWindowTest, AListThatCannotReadForAnotherProgramsLockSaysTheBookIsBusy)
{
    AddContact(u"张三"_s, u"朋友"_s);
    LogIn();
    tests::ExclusiveDatabaseLock lock(Program().DataFilePath, Program().DatabasePassword);
    // Without the lock the loads below would simply succeed, so the test stops here if it was not
    // obtained.
    ASSERT_TRUE(lock.IsHeld());

    tk::ComboBox& filter = *Named<tk::ComboBox>(u"分类选择框");
    const std::function<void()> acts[] = {
        [&] { FillContactList(Window()); },
        [&] { Q_EMIT filter.itemChosen(0); },
        [&] { Q_EMIT filter.itemChosen(1); },
    };
    for (const auto& act : acts) {
        QStringList shown;
        // Measures the whole action, including the wait for the lock and the closing of the
        // message. A load may wait a while for the other program but has to give up within six
        // seconds.
        const qint64 waited = tests::MillisecondsOf([&] { shown = MessagesOf(act); });
        EXPECT_EQ(shown, QStringList{DatabaseBusyMessage()});
        EXPECT_LT(waited, 6000);
    }
    // Once the lock is gone an ordinary reload brings the contact back, so the failed attempts
    // leave the connection usable.
    lock.Release();
    FillContactList(Window());
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});
}

} // namespace
