/*
 * Tests the contact card from outside: rows go into the txlsj table, the main window's list is
 * filled from it, and ShowCard opens or reloads the card for the list's current row. Activate
 * bundles these steps and hands back ContactCardWindow::Instance(), which also tells a test
 * whether a card exists at all. A row must be in the table before the list is filled, and the list
 * filled before the row can be chosen. Closing a card merely queues its deletion, so tests that
 * check for its end first flush the deferred deletes.
 */
#include "mainwindow/MainWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "mainwindow/ContactCardWindow.h"
#include "mainwindow/ContactList.h"
#include "skin/SkinEntryTable.h"

using namespace Qt::StringLiterals;

namespace {

class ContactCardTest : public tests::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so nothing in it can overwrite the login flag set after it.
        MainWindowFixture::SetUp();
        Program().LoggedIn = 1;
    }

    void TearDown() override
    {
        // A card left open would still be the shared instance when the next test starts, and would
        // be reloaded there instead of opened anew. Deleting a null instance does nothing, so
        // tests that closed their card or never opened one end here too.
        delete ContactCardWindow::Instance();
        MainWindowFixture::TearDown();
    }

    tk::ListView& List() { return Window().通讯录列表框(); }

    // Fills the list and activates the row of that name as a double-click would.
    ContactCardWindow* Activate(const QString& name)
    {
        // Refilled on every call, so that rows inserted since the last fill can be found. A test
        // that needs a stale row in the list must therefore call ShowCard itself.
        FillContactList(Window());
        // Gives -1 for a name that is not listed. The check is an EXPECT because ASSERT cannot be
        // used in a function that returns a value, so the helper then runs on with no current row
        // and returns whatever card was already there.
        const int row = int(ListedNames().indexOf(name));
        EXPECT_GE(row, 0) << name.toStdString();
        List().SetCurrentRow(row);
        ShowCard(List());
        return ContactCardWindow::Instance();
    }

    void InsertFull()
    {
        // Values bind by position and must stay in the order of the columns. No two are equal
        // (010-1 to 010-4 for the four phone and fax numbers, the holder's name without the
        // apostrophe of the contact's), so two boxes filled from each other's column are noticed.
        ASSERT_TRUE(MainConnection().Execute(
            u"insert into txlsj (xm, fl, xb, nl, srdate, dh, cz, sj, yb, msn, qq, zjlx, zjhm, "
            "khyh, yhzh, khm, zz, yx, gsmc, gsdh, gscz, szbm, xzzw, gslx, gsdz, gswz, bz) values "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {u"王'小明"_s,  u"同学"_s,      u"男"_s,     u"28"_s,       u"1996-03-07 00:00:00"_s,
             u"010-1"_s,    u"010-2"_s,     u"138"_s,    u"100000"_s,   u"wang@msn"_s,
             u"10001"_s,    u"身份证"_s,    u"1101"_s,   u"工商银行"_s, u"6222"_s,
             u"王小明"_s,   u"北京市"_s,    u"w@x.cn"_s, u"岚舟"_s,     u"010-3"_s,
             u"010-4"_s,    u"研发部"_s,    u"工程师"_s, u"私营"_s,     u"海淀区"_s,
             u"www.x.cn"_s, u"备注\"一\""_s}))
            << MainConnection().LastErrorText().toStdString();
    }
};

TEST_F(ContactCardTest, ShowsEveryFieldOfTheActivatedContact)
{
    InsertFull();
    ContactCardWindow* card = Activate(u"王'小明"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->Visible());
    EXPECT_EQ(card->Width(), 530);
    EXPECT_EQ(card->Height(), 592);
    EXPECT_EQ(card->Caption(), u"联系人信息"_s);
    const tests::Controls ui(*card);
    // The button keeps 10 pixels to the right and top edges: one 30 wide would stand at x = 530 -
    // 30 - 10 = 490.
    EXPECT_EQ(ui.Get<tk::PictureButton>(u"关闭按钮")->pos(),
              QPoint(530 - ui.Get<tk::PictureButton>(u"关闭按钮")->Width() - 10, 10));
    EXPECT_FALSE(ui.Get<tk::PictureButton>(u"最小化")->Visible());
    // The list keeps the contact's number as its row value, and showing the card makes that
    // contact the program's current one.
    EXPECT_EQ(Program().CurrentContactId, List().RowValue(List().CurrentRow()));

    // The single srdate value is spread over three boxes without leading zeros: 1996-03-07 gives
    // 1996, 3 and 7.
    const std::pair<tk::EditBox*, QString> expected[] = {
        {ui.Get<tk::EditBox>(u"姓名框"), u"王'小明"_s},
        {ui.Get<tk::EditBox>(u"分类框"), u"同学"_s},
        {ui.Get<tk::EditBox>(u"性别框"), u"男"_s},
        {ui.Get<tk::EditBox>(u"年龄框"), u"28"_s},
        {ui.Get<tk::EditBox>(u"年框"), u"1996"_s},
        {ui.Get<tk::EditBox>(u"月框"), u"3"_s},
        {ui.Get<tk::EditBox>(u"日框"), u"7"_s},
        {ui.Get<tk::EditBox>(u"电话框"), u"010-1"_s},
        {ui.Get<tk::EditBox>(u"传真框"), u"010-2"_s},
        {ui.Get<tk::EditBox>(u"手机框"), u"138"_s},
        {ui.Get<tk::EditBox>(u"邮编框"), u"100000"_s},
        {ui.Get<tk::EditBox>(u"MSN框"), u"wang@msn"_s},
        {ui.Get<tk::EditBox>(u"QQ框"), u"10001"_s},
        {ui.Get<tk::EditBox>(u"证件类型框"), u"身份证"_s},
        {ui.Get<tk::EditBox>(u"证件号码框"), u"1101"_s},
        {ui.Get<tk::EditBox>(u"开户银行框"), u"工商银行"_s},
        {ui.Get<tk::EditBox>(u"银行帐号框"), u"6222"_s},
        {ui.Get<tk::EditBox>(u"开户名框"), u"王小明"_s},
        {ui.Get<tk::EditBox>(u"住址框"), u"北京市"_s},
        {ui.Get<tk::EditBox>(u"邮箱框"), u"w@x.cn"_s},
        {ui.Get<tk::EditBox>(u"公司名称框"), u"岚舟"_s},
        {ui.Get<tk::EditBox>(u"公司电话框"), u"010-3"_s},
        {ui.Get<tk::EditBox>(u"公司传真框"), u"010-4"_s},
        {ui.Get<tk::EditBox>(u"所在部门框"), u"研发部"_s},
        {ui.Get<tk::EditBox>(u"现在职位框"), u"工程师"_s},
        {ui.Get<tk::EditBox>(u"公司类型框"), u"私营"_s},
        {ui.Get<tk::EditBox>(u"公司地址框"), u"海淀区"_s},
        {ui.Get<tk::EditBox>(u"公司网址框"), u"www.x.cn"_s},
        {ui.Get<tk::EditBox>(u"备注框"), u"备注\"一\""_s}};
    for (const auto& [box, text] : expected)
        EXPECT_EQ(box->Text(), text) << box->objectName().toStdString();
    // The focus sits on the editor inside the box, so comparing with the box itself would fail.
    EXPECT_EQ(card->focusWidget(), ui.Get<tk::EditBox>(u"备注框")->Editor());
}

TEST_F(ContactCardTest, NoAgeAndNoBirthdayShowEmptyBoxes)
{
    // A contact added with no birthday and the age "0" of an empty age box.
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm, nl) values (?, ?)"_s,
                                         {u"李四"_s, u"0"_s}));
    // The second way to have neither value: a negative age and a date before 1900 are really
    // stored, yet must look the same as the missing ones.
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm, nl, srdate) values (?, ?, ?)"_s,
                                         {u"赵五"_s, u"-1"_s, u"1899-12-31 00:00:00"_s}));
    // The card stays open between the names, so the second pass reloads the same window; the name
    // box proves that the reload took place.
    for (const QString& name : {u"李四"_s, u"赵五"_s}) {
        ContactCardWindow* card = Activate(name);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(tests::Named<tk::EditBox>(*card, u"姓名框")->Text(), name);
        for (tk::EditBox* box :
             {tests::Named<tk::EditBox>(*card, u"年龄框"),
              tests::Named<tk::EditBox>(*card, u"年框"), tests::Named<tk::EditBox>(*card, u"月框"),
              tests::Named<tk::EditBox>(*card, u"日框")})
            EXPECT_EQ(box->Text(), QString())
                << name.toStdString() << ' ' << box->objectName().toStdString();
    }
}

TEST_F(ContactCardTest, AnotherRowShowsInTheSameWindowWhereItStands)
{
    AddContact(u"甲"_s, u"朋友"_s);
    AddContact(u"乙"_s, u"同事"_s);
    // QPointer turns null when the window is deleted, which lets the test check for its end
    // further down without touching a dangling pointer.
    QPointer<ContactCardWindow> card = Activate(u"甲"_s);
    ASSERT_TRUE(card);
    // A position and a text that loading does not produce: after the next activation the position
    // must have survived and the text must be gone.
    card->Move(33, 44);
    tests::Named<tk::EditBox>(*card, u"姓名框")->SetText(u"typed, never saved"_s);

    EXPECT_EQ(Activate(u"乙"_s), card.data());
    EXPECT_EQ(card->pos(), QPoint(33, 44));
    EXPECT_EQ(tests::Named<tk::EditBox>(*card, u"姓名框")->Text(), u"乙"_s);
    EXPECT_EQ(tests::Named<tk::EditBox>(*card, u"分类框")->Text(), u"同事"_s);
    // Guards against a second registration of the reused window in the list of open windows.
    EXPECT_EQ(tk::Window::All().count(card.data()), 1);

    // Closed, the next activation loads a new card.
    tests::Named<tk::PictureButton>(*card, u"关闭按钮")->click();
    // No event loop runs here, so the deletion queued by the click has to be carried out by hand
    // before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_EQ(ContactCardWindow::Instance(), nullptr);
    ContactCardWindow* again = Activate(u"甲"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tests::Named<tk::EditBox>(*again, u"姓名框")->Text(), u"甲"_s);
    // Looks for the typed name in the table itself: neither loading another contact nor closing
    // the card may write the boxes back.
    ASSERT_TRUE(MainRecordset().OpenSql(u"select count(*) from txlsj where xm = ?"_s,
                                        {u"typed, never saved"_s}));
    EXPECT_EQ(MainRecordset().GetInteger(0), 0);
}

TEST_F(ContactCardTest, NothingHappensWithoutACurrentRow)
{
    AddContact(u"甲"_s, u"朋友"_s);
    FillContactList(Window());
    // The list does hold a contact, so the missing card can be put down to the missing current row
    // and not to an empty list.
    List().SetCurrentRow(-1);
    ShowCard(List());
    EXPECT_EQ(ContactCardWindow::Instance(), nullptr);
}

TEST_F(ContactCardTest, ContactGoneFromTheDatabaseKeepsWhatTheCardShowed)
{
    AddContact(u"甲"_s, u"朋友"_s);
    AddContact(u"乙"_s, u"同事"_s);
    ContactCardWindow* card = Activate(u"甲"_s);
    ASSERT_NE(card, nullptr);
    // Deleted behind the list's back, through the connection, so the row and its number stay
    // listed.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj where xm = ?"_s, {u"乙"_s}));
    // The list still holds the row, as it does until the next reload.
    List().SetCurrentRow(int(ListedNames().indexOf(u"乙"_s)));
    // ShowCard is called directly because Activate would refill the list and lose the stale row.
    EXPECT_EQ(MessagesOf([&] { ShowCard(List()); }), QStringList{u"没有找到该记录!"_s});
    EXPECT_EQ(tests::Named<tk::EditBox>(*card, u"姓名框")->Text(), u"甲"_s);
}

TEST_F(ContactCardTest, LongNoteGetsAScrollBarAndAShortOneNone)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << u"第%1行"_s.arg(i);
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm, bz) values (?, ?)"_s,
                                         {u"长"_s, lines.join(u'\n')}));
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm, bz) values (?, ?)"_s,
                                         {u"短"_s, u"一行"_s}));
    // A single line longer than the box is wide wraps into many lines.
    ASSERT_TRUE(MainConnection().Execute(u"insert into txlsj (xm, bz) values (?, ?)"_s,
                                         {u"宽"_s, QString(800, u'字')}));
    // The later activations reuse this window, so the pointer stays good to the end. The notes
    // alternate long, short, wide, short, so the expected answer flips at every step and a bar
    // left over from the previous note would show.
    ContactCardWindow* card = Activate(u"长"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(tests::Named<tk::EditBox>(*card, u"备注框")->HasVerticalScrollBar());
    Activate(u"短"_s);
    EXPECT_FALSE(tests::Named<tk::EditBox>(*card, u"备注框")->HasVerticalScrollBar());
    Activate(u"宽"_s);
    EXPECT_TRUE(tests::Named<tk::EditBox>(*card, u"备注框")->HasVerticalScrollBar());
    // Typing into the box fits the bar again.
    tests::Named<tk::EditBox>(*card, u"备注框")->SetText(u"短了"_s);
    EXPECT_FALSE(tests::Named<tk::EditBox>(*card, u"备注框")->HasVerticalScrollBar());
}

TEST_F(ContactCardTest, PaintingFollowsTheSkin)
{
    AddContact(u"甲"_s, u"朋友"_s);
    ContactCardWindow* card = Activate(u"甲"_s);
    ASSERT_NE(card, nullptr);
    const tests::Controls ui(*card);
    // Looks the colour up at the time of the call, so the same lambda gives the new skin's colours
    // after the switch below.
    const auto colour = [](const char16_t* name) {
        return skin::GetEntryColour(QString::fromUtf16(name));
    };
    EXPECT_EQ(ui.Get<tk::Label>(u"标签1")->BackgroundColor(), colour(u"窗口底色"));
    EXPECT_EQ(ui.Get<tk::TransparentLabel>(u"透明标签27")->TextColor(), colour(u"组件边框颜色"));
    EXPECT_EQ(ui.Get<tk::Label>(u"标签1")->GradientBorderColor(0), colour(u"渐变边框颜色1"));
    EXPECT_FALSE(ui.Get<tk::PictureButton>(u"关闭按钮")->Picture(tk::ButtonState::Normal).isNull());
    // Kept from before the switch, to prove later that something changed.
    const QColor blueTitle = ui.Get<tk::TransparentLabel>(u"透明标签27")->TextColor();
    const QColor blueBack = ui.Get<tk::Label>(u"标签1")->BackgroundColor();

    UseSkin(u"橙色"_s);
    for (tk::Window* window : tk::Window::SkinFollowers()) // as a skin change does
        window->RepaintSkin();
    EXPECT_EQ(ui.Get<tk::Label>(u"标签1")->BackgroundColor(), colour(u"窗口底色"));
    EXPECT_EQ(ui.Get<tk::TransparentLabel>(u"透明标签27")->TextColor(), colour(u"组件边框颜色"));
    // If both skins had equal colours here, the two comparisons above would pass without a
    // repaint. One differing colour is enough.
    EXPECT_TRUE(ui.Get<tk::TransparentLabel>(u"透明标签27")->TextColor() != blueTitle ||
                ui.Get<tk::Label>(u"标签1")->BackgroundColor() != blueBack);
    EXPECT_EQ(ui.Get<tk::PictureButton>(u"关闭按钮")->pos(),
              QPoint(530 - ui.Get<tk::PictureButton>(u"关闭按钮")->Width() - 10, 10));
}

TEST_F(ContactCardTest, JoinsTheSkinRepaintAndTheShutDownAfterTheMainWindow)
{
    AddContact(u"甲"_s, u"朋友"_s);
    ContactCardWindow* card = Activate(u"甲"_s);
    ASSERT_NE(card, nullptr);
    for (const QList<tk::Window*>& order :
         {tk::Window::SkinFollowers(), tk::Window::ShutdownOrder()}) {
        // Checked first because indexOf gives -1 for a missing window, which would make the
        // comparison of positions meaningless.
        ASSERT_TRUE(order.contains(card));
        EXPECT_LT(order.indexOf(&Window()), order.indexOf(card));
    }
}

TEST_F(ContactCardTest, OpensInsideTheScreenAndOffTheTitleButtons)
{
    AddContact(u"甲"_s, u"朋友"_s);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 760 + 8 + 530 = 1298. On a screen 1280 wide the centred window starts at (1280 - 760) / 2 =
    // 260 and leaves 260 on either side, too little for a card of 530, so the card has to overlap
    // the window.
    ASSERT_LT(area.width(), 760 + 8 + 530) << "the screen must leave no room beside the window";
    Window().Move(area.left() + (area.width() - 760) / 2, area.top());
    ContactCardWindow* card = Activate(u"甲"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(area.contains(card->geometry())) << card->geometry().x();
    for (const char16_t* name :
         {u"关闭按钮", u"最小化按钮", u"帮助按钮1", u"皮肤按钮", u"查询按钮2"}) {
        const tk::PictureButton* button = Named<tk::PictureButton>(name);
        // The button's place inside the main window plus the window's own position gives screen
        // coordinates, the same system as the card's geometry.
        EXPECT_FALSE(card->geometry().intersects(
            QRect(button->mapTo(&Window(), QPoint(0, 0)) + Window().pos(), button->size())))
            << QString::fromUtf16(name).toStdString();
    }
}

TEST_F(ContactCardTest, OpensOffTheProgramsOtherWindows)
{
    AddContact(u"甲"_s, u"朋友"_s);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Window().Move(area.left(), area.top());
    QPointer<ContactCardWindow> card = Activate(u"甲"_s);
    ASSERT_TRUE(card);
    const QRect first = card->geometry();
    // The card must really be gone, since an open one would be reloaded where it stands and no new
    // place would be chosen.
    card->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(card.isNull());

    // Another window of the program (the quick-query strip, say) now stands in the card's
    // bottom-right corner: the next card keeps clear of it.
    auto* other = new tk::Window;
    // QRect::bottomRight() is the last pixel inside. For a card of 530 by 592 at (0, 0) it is
    // (529, 591), so the other window starts at (469, 559) and lies wholly within the old place. A
    // card opened there again would intersect it.
    other->setGeometry(QRect(first.bottomRight() - QPoint(60, 32), QSize(60, 32)));
    other->LoadModeless();
    card = Activate(u"甲"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(area.contains(card->geometry()));
    EXPECT_FALSE(card->geometry().intersects(other->frameGeometry()))
        << card->geometry().x() << "," << card->geometry().y();
    other->Destroy();
}

TEST_F(ContactCardTest, EscClosesTheCard)
{
    AddContact(u"甲"_s, u"朋友"_s);
    QPointer<ContactCardWindow> card = Activate(u"甲"_s);
    ASSERT_TRUE(card);
    // Qt matches shortcuts in the active window, so the key is sent once the card has become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(card));
    // Sent to the note's inner editor, where the focus is after loading, so Esc has to work from
    // within a text box.
    QTest::keyClick(tests::Named<tk::EditBox>(*card, u"备注框")->Editor(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    EXPECT_EQ(ContactCardWindow::Instance(), nullptr);
}

TEST_F(ContactCardTest, TheBackgroundDragsTheCard)
{
    AddContact(u"甲"_s, u"朋友"_s);
    ContactCardWindow* card = Activate(u"甲"_s);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    auto* background = tests::Named<tk::Label>(*card, u"标签1");
    QTest::mousePress(background, Qt::LeftButton, {}, QPoint(300, 20));
    // The offscreen platform has no window manager, so the card follows the mouse itself.
    EXPECT_TRUE(card->IsDragging());
    // The press went to the label but the release goes to the card, which is the window that
    // follows the mouse during the drag.
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_FALSE(card->IsDragging());
}

} // namespace
