/*
 * Drives login, logout, password change and the password-box hint through the main window's own
 * controls, then compares the messages, visible panels, box contents and Program().LoggedIn with
 * what is expected. The fixture attaches the access code to the window, so a click or key press
 * runs the real handlers. TypeAndLogIn is the usual way in; password changes then go through
 * SwitchPanel and the confirm button, while PasswordMatches, CheckPassword and StorePassword reach
 * the stored digest directly. The tests depend on shared state: the login flag, the main
 * connection with its recordset, and the registered query view, which TearDown clears.
 */
#include "mainwindow/MainWindowFixture.h"

#include <functional>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "access/MainLogin.h"
#include "access/PasswordCheck.h"
#include "access/QueryLoginView.h"
#include "mainwindow/ContactCardWindow.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps every call in order instead of the last state alone, so a test can tell a repeated
// notification from a single one: login, logout and a second logout must leave exactly "in",
// "out".
class RecordingQueryView final : public QueryLoginView {
public:
    void ShowLoggedInLook() override { looks.append(u"in"_s); }
    void ShowLoggedOutLook() override { looks.append(u"out"_s); }
    QStringList looks;
};

class MainLoginTest : public tests::MainWindowFixture {
protected:
    void BeforeCreated(MainWindow& w) override { AttachAccess(w); }
    void TearDown() override
    {
        // The registered view may be this fixture's own member, so it is unregistered before the
        // base teardown and before the member is destroyed; otherwise a later logout would call
        // into a dead object.
        SetQueryLoginView(nullptr);
        MainWindowFixture::TearDown();
    }

    // Returns the messages shown while the login button is clicked. An empty list means that
    // nothing was refused, which is how the tests below recognise a successful login.
    QStringList TypeAndLogIn(const QString& password)
    {
        Named<tk::EditBox>(u"密码框")->SetText(password);
        return MessagesOf([&] { Named<tk::PictureButton>(u"登录按钮1")->click(); });
    }

    // Makes later reads come from the database file through a fresh connection. It returns void
    // because ASSERT_TRUE leaves the function with a plain return.
    void ReopenDatabase()
    {
        // The recordset works on the connection, so it is closed first and attached again only
        // once the connection is open.
        MainRecordset().Close();
        ASSERT_TRUE(MainConnection().Close());
        ASSERT_TRUE(
            MainConnection().OpenAccess(Program().DataFilePath, Program().DatabasePassword));
        ASSERT_TRUE(MainRecordset().Attach(MainConnection()));
    }

    RecordingQueryView query;
};

// Each row is tried on the same window, and nothing logs out in between. The accepted password
// must therefore stay last: after it LoggedIn is 1 and the list is filled, so a refused row behind
// it would fail its checks.
TEST_F(MainLoginTest, LoginChecksThePasswordDigest)
{
    struct Case {
        QString password;
        QString message; // empty: logs in
    };
    // The row with a leading space shows that the input is not trimmed before it is compared.
    const QList<Case> cases = {
        {u""_s, u"请输入登录密码！初始密码：907918"_s},
        {u"907919"_s, u"密码错误，请重新输入！初始密码：907918"_s},
        {u" 907918"_s, u"密码错误，请重新输入！初始密码：907918"_s},
        {u"907918"_s, QString()},
    };
    // Without a contact the list would be empty both before and after login, and the last check in
    // the loop would prove nothing.
    AddContact(u"张三"_s, u"朋友"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const QStringList shown = TypeAndLogIn(c.password);
        const bool in = c.message.isEmpty();
        EXPECT_EQ(shown, in ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(Program().LoggedIn, in ? 1 : 0);
        EXPECT_EQ(Named<tk::ShapeBox>(u"登录框")->Visible(), !in);
        // The box is emptied after a refusal as well as after a login.
        EXPECT_EQ(Named<tk::EditBox>(u"密码框")->Text(), QString());
        EXPECT_EQ(ListedNames(), in ? QStringList{u"张三"_s} : QStringList{});
    }
}

TEST_F(MainLoginTest, EnterInThePasswordBoxLogsIn)
{
    Program().MainExactSearch = 1;
    Window().show();
    Named<tk::EditBox>(u"密码框")->SetText(u"907918"_s);
    // The key goes to the inner editor, because QTest delivers it to exactly the widget it is
    // given.
    QTest::keyClick(Named<tk::EditBox>(u"密码框")->Editor(), Qt::Key_Return);
    EXPECT_EQ(Program().LoggedIn, 1);
    EXPECT_EQ(Named<tk::Label>(u"类型标签")->TextColor(), QColor(255, 80, 128));
}

TEST_F(MainLoginTest, LoginAndLogoutReachTheQueryWindowWhenItExists)
{
    SetQueryLoginView(&query);
    TypeAndLogIn(u"907918"_s);
    EXPECT_EQ(query.looks, QStringList{u"in"_s});
    Logout();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(query.looks, (QStringList{u"in"_s, u"out"_s}));
    // Logging out again changes nothing.
    Logout();
    EXPECT_EQ(query.looks.size(), 2);

    // Without a quick-query window both still work.
    SetQueryLoginView(nullptr);
    TypeAndLogIn(u"907918"_s);
    Logout();
    EXPECT_EQ(Program().LoggedIn, 0);
}

TEST_F(MainLoginTest, LogoutLocksTheMainWindow)
{
    AddContact(u"张三"_s, u"朋友"_s);
    TypeAndLogIn(u"907918"_s);
    // A card left open would go on showing the contact's private fields.
    auto* list = Named<tk::ListView>(u"通讯录列表框");
    list->SetCurrentRow(0);
    ShowCard(*list);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked later
    // without touching freed memory.
    QPointer<ContactCardWindow> card = ContactCardWindow::Instance();
    ASSERT_FALSE(card.isNull());
    // Moves away from the starting state on purpose: another panel and a half-filled box.
    // Otherwise the checks after Logout would pass even if it reset neither.
    Window().SwitchPanel(u"设置"_s);
    Named<tk::EditBox>(u"密码框")->SetText(u"half typed"_s);
    Logout();
    // An object released with deleteLater lives until its DeferredDelete event is handled; sending
    // these events now makes the card's end visible to the next line.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());
    const tests::Controls ui(Window());
    EXPECT_EQ(Program().LoggedIn, 0);
    EXPECT_EQ(ui.Get<tk::ListView>(u"通讯录列表框")->RowCount(), 0);
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"查看通讯录框")->Visible());
    EXPECT_FALSE(ui.Get<tk::ShapeBox>(u"设置外形框")->Visible());
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"登录框")->Visible());
    EXPECT_EQ(ui.Get<tk::EditBox>(u"密码框")->Text(), QString());
    EXPECT_EQ(MessagesOf([&] { ui.Get<tk::PictureButton>(u"设置按钮")->click(); }),
              QStringList{u"请先登录！"_s});
}

TEST_F(MainLoginTest, LoginInTheQueryWindowUnlocksTheMainWindow)
{
    AddContact(u"张三"_s, u"朋友"_s);
    Window();
    // Plays the part of the other window: the flag is set first, then the main window is told to
    // show the logged-in state, without any password typed here.
    Program().LoggedIn = 1;
    ShowMainWindowLoggedIn();
    EXPECT_FALSE(Named<tk::ShapeBox>(u"登录框")->Visible());
    EXPECT_EQ(ListedNames(), QStringList{u"张三"_s});
}

TEST_F(MainLoginTest, HintStepsAsideWhileThePasswordBoxHoldsText)
{
    Window().show();
    // A widget gets keyboard focus only in the active window, and the steps below depend on focus
    // moving between two boxes.
    QApplication::setActiveWindow(&Window());
    const tests::Controls ui(Window());
    ui.Get<tk::EditBox>(u"密码框")->SetFocus();
    ASSERT_TRUE(ui.Get<tk::EditBox>(u"密码框")->HasFocus());
    ASSERT_TRUE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());

    QTest::keyClicks(ui.Get<tk::EditBox>(u"密码框")->Editor(), u"90"_s);
    EXPECT_FALSE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    // Deleting what was typed: still in the box, so the hint waits.
    QTest::keyClick(ui.Get<tk::EditBox>(u"密码框")->Editor(), Qt::Key_Backspace);
    QTest::keyClick(ui.Get<tk::EditBox>(u"密码框")->Editor(), Qt::Key_Backspace);
    EXPECT_EQ(ui.Get<tk::EditBox>(u"密码框")->Text(), QString());
    EXPECT_FALSE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    // Leaving the empty box brings it back; leaving it with text does not.
    ui.Get<tk::EditBox>(u"查询框")->SetFocus();
    EXPECT_TRUE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    // Text set by code counts too, even though the focus is in the other box: "9" hides the hint
    // at once, and clearing it further down brings the hint back without any focus change.
    ui.Get<tk::EditBox>(u"密码框")->SetText(u"9"_s);
    EXPECT_FALSE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    ui.Get<tk::EditBox>(u"密码框")->SetFocus();
    ui.Get<tk::EditBox>(u"查询框")->SetFocus();
    EXPECT_FALSE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    ui.Get<tk::EditBox>(u"密码框")->SetText(QString());
    EXPECT_TRUE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
    // Only a click on the hint is remembered.
    EXPECT_EQ(ReadSetting(u"tip"_s, u"cx1"_s), QString());

    // A dismissed hint stays away whatever happens in the box.
    QTest::mouseClick(ui.Get<tk::TransparentLabel>(u"透明标签4"), Qt::LeftButton);
    // Typing, clearing and leaving the box is what brought the hint back earlier; after the click
    // it must not.
    QTest::keyClicks(ui.Get<tk::EditBox>(u"密码框")->Editor(), u"9"_s);
    ui.Get<tk::EditBox>(u"密码框")->SetText(QString());
    ui.Get<tk::EditBox>(u"查询框")->SetFocus();
    EXPECT_FALSE(ui.Get<tk::TransparentLabel>(u"透明标签4")->Visible());
}

TEST_F(MainLoginTest, HintIsDismissedForGood)
{
    ASSERT_TRUE(Named<tk::TransparentLabel>(u"透明标签4")->Visible());
    QTest::mouseClick(Named<tk::TransparentLabel>(u"透明标签4"), Qt::LeftButton);
    EXPECT_FALSE(Named<tk::TransparentLabel>(u"透明标签4")->Visible());
    EXPECT_EQ(ReadSetting(u"tip"_s, u"cx1"_s), u"1"_s);
    // The new window can know of the dismissal only from what was kept outside the old one.
    Recreate();
    EXPECT_FALSE(Named<tk::TransparentLabel>(u"透明标签4")->Visible());
    // A logout does not bring it back.
    TypeAndLogIn(u"907918"_s);
    Logout();
    EXPECT_FALSE(Named<tk::TransparentLabel>(u"透明标签4")->Visible());
}

TEST_F(MainLoginTest, PasswordChangeRefusals)
{
    struct Case {
        QString oldText, newText, confirmText;
        QString message;
        QStringList boxesAfter; // old, new, confirmation
    };
    // Each row breaks one rule. Differing new passwords empty the new and confirmation boxes but
    // keep the old one; the other refusals leave all three as typed.
    const QList<Case> cases = {
        {u""_s, u"a"_s, u"a"_s, u"请输入原密码!"_s, {u""_s, u"a"_s, u"a"_s}},
        {u"907918"_s, u""_s, u"a"_s, u"请输入新密码"_s, {u"907918"_s, u""_s, u"a"_s}},
        {u"907918"_s,
         u"a"_s,
         u""_s,
         u"请在确认密码框再次输入新密码!"_s,
         {u"907918"_s, u"a"_s, u""_s}},
        {u"907918"_s,
         u"abc"_s,
         u"abd"_s,
         u"新密码和确认密码不一样，请重新输入!"_s,
         {u"907918"_s, u""_s, u""_s}},
        {u"wrong"_s,
         u"abc"_s,
         u"abc"_s,
         u"原密码错误，请重新输入!"_s,
         {u"wrong"_s, u"abc"_s, u"abc"_s}},
    };
    TypeAndLogIn(u"907918"_s);
    const tests::Controls ui(Window());
    Window().SwitchPanel(u"密码"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ui.Get<tk::EditBox>(u"原密码框")->SetText(c.oldText);
        ui.Get<tk::EditBox>(u"新密码框")->SetText(c.newText);
        ui.Get<tk::EditBox>(u"确认密码框")->SetText(c.confirmText);
        EXPECT_EQ(MessagesOf([&] { ui.Get<tk::PictureButton>(u"P确定按钮")->click(); }),
                  QStringList{c.message});
        EXPECT_EQ((QStringList{ui.Get<tk::EditBox>(u"原密码框")->Text(),
                               ui.Get<tk::EditBox>(u"新密码框")->Text(),
                               ui.Get<tk::EditBox>(u"确认密码框")->Text()}),
                  c.boxesAfter);
        EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"密码外形框")->Visible());
    }
    // Checked once after all rows: none of the refusals may have replaced the stored digest.
    EXPECT_TRUE(PasswordMatches(u"907918"_s));
}

TEST_F(MainLoginTest, NewPasswordOutsideGbkIsRefusedAndOldDigestsStillOpen)
{
    TypeAndLogIn(u"907918"_s);
    const tests::Controls ui(Window());
    Window().SwitchPanel(u"密码"_s);
    for (const QString& password : {QString(u"\U0001F600"_s.repeated(6)), u"pässwörd"_s}) {
        SCOPED_TRACE(password.toStdString());
        ui.Get<tk::EditBox>(u"原密码框")->SetText(u"907918"_s);
        ui.Get<tk::EditBox>(u"新密码框")->SetText(password);
        ui.Get<tk::EditBox>(u"确认密码框")->SetText(password);
        EXPECT_EQ(MessagesOf([&] { ui.Get<tk::PictureButton>(u"P确定按钮")->click(); }),
                  QStringList{
                      u"新密码含有不能使用的字符（如表情符号或部分外文字母），请换用其他字符!"_s});
        EXPECT_EQ((QStringList{ui.Get<tk::EditBox>(u"原密码框")->Text(),
                               ui.Get<tk::EditBox>(u"新密码框")->Text(),
                               ui.Get<tk::EditBox>(u"确认密码框")->Text()}),
                  (QStringList{u"907918"_s, u""_s, u""_s}));
        EXPECT_TRUE(PasswordMatches(u"907918"_s));
    }
    // Six question marks are what six emoji would become if each were encoded as one "?". Had the
    // refused password been stored that way, this text would match it.
    EXPECT_FALSE(PasswordMatches(u"??????"_s));

    // A digest stored before this rule, over "p?ssw?rd", still opens with the password typed
    // then.
    ASSERT_TRUE(StorePassword(u"pässwörd"_s));
    // LoggedIn is still 1 from the start of the test, so without this logout the last check would
    // prove nothing.
    Logout();
    EXPECT_TRUE(TypeAndLogIn(u"pässwörd"_s).isEmpty());
    EXPECT_EQ(Program().LoggedIn, 1);
}

TEST_F(MainLoginTest, ChangedPasswordHoldsAfterReopening)
{
    TypeAndLogIn(u"907918"_s);
    const tests::Controls ui(Window());
    Window().SwitchPanel(u"密码"_s);
    ui.Get<tk::EditBox>(u"原密码框")->SetText(u"907918"_s);
    // Mixes letter case, an apostrophe, which would end a quoted SQL string, and Chinese
    // characters, so that storing and comparing are tried on more than digits.
    ui.Get<tk::EditBox>(u"新密码框")->SetText(u"Geheim'密码"_s);
    ui.Get<tk::EditBox>(u"确认密码框")->SetText(u"Geheim'密码"_s);
    EXPECT_EQ(MessagesOf([&] { ui.Get<tk::PictureButton>(u"P确定按钮")->click(); }),
              QStringList{u"修改密码成功!"_s});
    EXPECT_EQ((QStringList{ui.Get<tk::EditBox>(u"原密码框")->Text(),
                           ui.Get<tk::EditBox>(u"新密码框")->Text(),
                           ui.Get<tk::EditBox>(u"确认密码框")->Text()}),
              (QStringList{u""_s, u""_s, u""_s}));
    EXPECT_TRUE(ui.Get<tk::ShapeBox>(u"查看通讯录框")->Visible());

    ReopenDatabase();
    Logout();
    EXPECT_EQ(TypeAndLogIn(u"907918"_s), QStringList{u"密码错误，请重新输入！初始密码：907918"_s});
    // Compared through the digest: a change of letter case is another password.
    EXPECT_EQ(TypeAndLogIn(u"geheim'密码"_s).size(), 1);
    EXPECT_TRUE(TypeAndLogIn(u"Geheim'密码"_s).isEmpty());
    EXPECT_EQ(Program().LoggedIn, 1);
}

TEST_F(MainLoginTest, FailedUpdateKeepsTheBoxes)
{
    TypeAndLogIn(u"907918"_s);
    const tests::Controls ui(Window());
    Window().SwitchPanel(u"密码"_s);
    ui.Get<tk::EditBox>(u"原密码框")->SetText(u"907918"_s);
    ui.Get<tk::EditBox>(u"新密码框")->SetText(u"neu"_s);
    ui.Get<tk::EditBox>(u"确认密码框")->SetText(u"neu"_s);
    // A database that refuses writes: the check still reads the old digest.
    ASSERT_TRUE(MainConnection().Execute(
        u"create trigger no_change before update on mmsj begin select raise(fail, 'locked'); end"_s));
    // The trigger makes the update itself fail while reads go on working, so the old password is
    // accepted and the failure comes only from storing the new one.
    EXPECT_EQ(MessagesOf([&] { ui.Get<tk::PictureButton>(u"P确定按钮")->click(); }),
              QStringList{u"修改密码失败!"_s});
    EXPECT_EQ(ui.Get<tk::EditBox>(u"新密码框")->Text(), u"neu"_s);
    EXPECT_TRUE(PasswordMatches(u"907918"_s));
}

// A table that can be read but has no row counts as a wrong password, not as an unreadable
// database, and even an empty password must not match the missing digest.
TEST_F(MainLoginTest, EmptyPasswordTableMatchesNothing)
{
    ASSERT_TRUE(MainConnection().Execute(u"delete from mmsj"_s));
    EXPECT_FALSE(PasswordMatches(QString()));
    EXPECT_EQ(TypeAndLogIn(u"907918"_s), QStringList{u"密码错误，请重新输入！初始密码：907918"_s});
}

TEST_F(MainLoginTest, UnreadableDatabaseIsNotCalledAWrongPassword)
{
    // A closed connection (the open failed at start) and a password table that is gone both
    // leave nothing to compare with: the user is told of the database, not of the password.
    struct Case {
        const char* what;
        // Runs inside the loop, not when the table of cases is built. The damage adds up: the
        // table must be dropped while the connection is still open, so the closing case has to
        // come last.
        std::function<void()> breakIt;
    };
    const QList<Case> cases = {
        {"no password table", [] { ASSERT_TRUE(MainConnection().Execute(u"drop table mmsj"_s)); }},
        {"closed connection",
         [] {
             MainRecordset().Close();
             ASSERT_TRUE(MainConnection().Close());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt();
        // Checks the result itself first, then that the login button turns the same result into
        // the database message and leaves the user logged out.
        EXPECT_EQ(CheckPassword(u"907918"_s), PasswordCheck::Unreadable);
        EXPECT_EQ(TypeAndLogIn(u"907918"_s), QStringList{u"连接数据库失败！"_s});
        EXPECT_EQ(Program().LoggedIn, 0);
    }
}

} // namespace
