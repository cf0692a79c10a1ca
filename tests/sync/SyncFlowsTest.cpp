// The settings panel's 同步 group over a real Radicale: 查找 fills the address books, 立即同步
// runs a pass off the GUI thread and fills the list, progress reaches the tray tooltip, the
// password stays out of config.ini, and a failure is said once.
#include "contacts/MainWindowFixture.h"
#include "sync/DavServer.h"
#include "sync/SyncDevice.h"

#include "contacts/ContactList.h"
#include "contacts/SettingsPanel.h"
#include "support/ScopedEnv.h"
#include "sync/SyncFlows.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class SyncFlowsTest : public tests::MainWindowFixture {
protected:
    void SetUp() override
    {
        tests::MainWindowFixture::SetUp();
        if (!server_.Start())
            GTEST_SKIP() << server_.MissingReason().toStdString();
    }

    SettingsPanel& Panel() { return Window().设置外形框(); }
    QString Status() { return Panel().同步状态标签()->text(); }
    void Type(tk::EditBox* box, const QString& text)
    {
        box->SetText(text);
        Q_EMIT box->focusLost();
    }
    void Attach()
    {
        AttachSync(Window(), [this](const QString& tip) { tips_ << tip; });
    }

    // No session bus: the secret store is missing, as on a desktop without one.
    tests::ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    tests::DavServer server_{tests::DavKind::Radicale};
    QStringList tips_;
};

TEST_F(SyncFlowsTest, FindsTheBooksAndSyncsIntoTheList)
{
    // Another device put two contacts on the server.
    tests::SyncDevice phone;
    phone.Add(tests::FullContact(1));
    phone.Add(tests::FullContact(2));
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());

    Program().LoggedIn = 1;
    Attach();
    Type(Panel().服务器框(), server_.BaseUrl().authority());
    Type(Panel().用户名框(), server_.User());
    Type(Panel().同步密码框(), server_.Password());
    Panel().查找通讯录按钮()->click();
    QTRY_VERIFY_WITH_TIMEOUT(Status().contains(u"找到 2 个通讯录"_s), 20000);
    EXPECT_TRUE(Status().contains(u"无密钥服务，密码不保存"_s));
    EXPECT_EQ(Panel().通讯录组合框()->count(), 2);
    EXPECT_EQ(ReadSetting(u"tb"_s, u"txl"_s), server_.BookUrl().toString());

    Panel().立即同步按钮()->click();
    // The pass runs on its own thread: the GUI thread is back at once.
    EXPECT_TRUE(Status().startsWith(u"正在同步"_s));
    QTRY_VERIFY_WITH_TIMEOUT(Status().startsWith(u"上次同步"_s), 30000);
    EXPECT_TRUE(Status().contains(u"收到 2"_s)) << Status().toStdString();
    EXPECT_EQ(ListedNames(), (QStringList{u"联系人1"_s, u"联系人2"_s}));
    ASSERT_FALSE(tips_.isEmpty());
    EXPECT_TRUE(tips_.first().startsWith(u"正在同步"_s));
    EXPECT_TRUE(tips_.last().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    QFile ini(SettingsFilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    EXPECT_TRUE(settings.contains("alice"));
    EXPECT_FALSE(settings.contains(server_.Password().toUtf8()));
    EXPECT_FALSE(settings.contains("s3cret"));
}

TEST_F(SyncFlowsTest, FindingReplacesAnEarlierComplaintBeforeThePasswordStoreAnswers)
{
    Attach();
    Panel().查找通讯录按钮()->click();
    ASSERT_TRUE(Status().startsWith(u"请输入同步服务器的地址！"_s)) << Status().toStdString();

    Type(Panel().服务器框(), server_.BaseUrl().authority());
    Type(Panel().用户名框(), server_.User());
    // Not handed over yet: 查找 asks the store, whose answer comes through the event loop, as
    // a keyring prompt's does.
    Panel().同步密码框()->SetText(server_.Password());
    QString whileAsking;
    QTimer::singleShot(0, &Window(), [&] { whileAsking = Status(); });
    Panel().查找通讯录按钮()->click();
    // A store that already holds this password (an earlier test of this process gave it)
    // answers at once, and the line has moved on to the search.
    if (whileAsking.isEmpty())
        whileAsking = Status();
    EXPECT_TRUE(whileAsking.startsWith(u"正在"_s)) << whileAsking.toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(Status().contains(u"找到 2 个通讯录"_s), 20000);
}

TEST_F(SyncFlowsTest, AFailureNobodyAskedForIsSaidOnceAndAlwaysShownInThePanel)
{
    WriteSetting(u"tb"_s, u"fwq"_s, server_.BaseUrl().authority());
    WriteSetting(u"tb"_s, u"yhm"_s, server_.User());
    WriteSetting(u"tb"_s, u"txl"_s, server_.BookUrl().toString());
    WriteSetting(u"tb"_s, u"qdtb"_s, u"1"_s);
    Window();
    Panel().同步密码框()->SetText(u"wrong"_s);
    Attach(); // syncs at once, as at start-up
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
    EXPECT_EQ(messages, QStringList{u"同步服务器拒绝了用户名或密码！"_s});
    EXPECT_TRUE(Status().startsWith(u"同步服务器拒绝了用户名或密码！"_s));
    EXPECT_EQ(ReadSetting(u"tb"_s, u"scjg"_s), u"同步服务器拒绝了用户名或密码！"_s);
    const QString firstTime = ReadSetting(u"tb"_s, u"scsj"_s);
    QTest::qWait(1100); // the next pass's time differs

    // The timed sync fails the same way: said no more, only shown.
    messages.clear();
    Panel().定时同步按钮()->click();
    QTRY_VERIFY_WITH_TIMEOUT(ReadSetting(u"tb"_s, u"scsj"_s) != firstTime, 30000);
    QTest::qWait(200);
    EXPECT_TRUE(messages.isEmpty());

    // Asked for, it is said again.
    messages.clear();
    Panel().立即同步按钮()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
