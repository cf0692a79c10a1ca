// The settings panel's 同步 group over a real Radicale: 查找 fills the address books, 立即同步
// runs a pass off the GUI thread and fills the list, progress reaches the tray tooltip, the
// password stays out of config.ini, and a failure is said once. Deletions in bulk are asked
// about only in a pass the user started; a refused or missing password and plain http are
// handled as a careful client does; 停止同步 and a quit end a pass that hangs.
#include "mainwindow/MainWindowFixture.h"
#include "sync/DavServer.h"
#include "sync/SyncDevice.h"

#include "base/SettingKeys.h"
#include "maintenance/MaintenanceFlows.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/SettingsPanel.h"
#include "skin/ChoiceWindow.h"
#include "support/ModalHelpers.h"
#include "support/ScopedEnv.h"
#include "sync/DavClient.h"
#include "sync/PasswordStore.h"
#include "sync/SyncFlows.h"
#include "toolkit/PushButton.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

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
        // A run's passwords are kept in memory; an earlier case's must not answer here.
        SyncPasswords().ForgetSession();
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
        AttachSync(
            Window(), [this](const QString& tip) { tips_ << tip; },
            [this](const QString& notice) { notices_ << notice; });
    }
    // The 同步 group filled in as a user who found the book would have it.
    void SetUpSync(const QUrl& book, const QString& password)
    {
        WriteSetting(u"tb"_s, u"fwq"_s, book.authority());
        WriteSetting(u"tb"_s, u"yhm"_s, server_.User());
        WriteSetting(u"tb"_s, u"txl"_s, book.toString());
        Program().LoggedIn = 1;
        Attach();
        Panel().同步密码框()->SetText(password);
    }
    QString LastTime() { return ReadSetting(u"tb"_s, u"scsj"_s); }
    // Clicks 立即同步 and waits until the pass it started (if it started one) has ended.
    void SyncNow()
    {
        Panel().立即同步按钮()->click();
        WaitForThePass();
    }
    // A pass nobody asked for: switching the timed sync on starts one at once.
    void SyncUnasked()
    {
        if (settings::TimedSync.Read())
            Panel().定时同步按钮()->click();
        Panel().定时同步按钮()->click();
        WaitForThePass();
    }
    void WaitForThePass()
    {
        QElapsedTimer clock;
        clock.start();
        while (Panel().停止同步按钮()->Visible() && clock.elapsed() < 60000)
            QTest::qWait(10);
        EXPECT_FALSE(Panel().停止同步按钮()->Visible()) << "the pass did not end";
    }
    int ServerCards()
    {
        dav::Client client(server_.User(), server_.Password());
        const auto cards = client.ListEtags(server_.BookUrl());
        return cards ? int(cards->size()) : -1;
    }
    int LocalContacts() { return MainRecordset().CountRows(u"txlsj"_s); }
    void Pause() { QTest::qWait(1100); } // the next pass's time differs

    // No session bus: the secret store is missing, as on a desktop without one.
    tests::ScopedEnv noBus_{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
    tests::DavServer server_{tests::DavKind::Radicale};
    QStringList tips_;
    QStringList notices_;
};

// Processes events until `done` holds or `ms` have passed; whether it came. (QTRY_VERIFY
// would end the test body quietly, which gtest counts as a pass.)
template <class F> bool Eventually(F done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Accepts connections and never answers: a pass against it waits until something ends it.
class SilentServer final {
public:
    bool Start()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                socket->setParent(&server_);
        });
        return server_.listen(QHostAddress::LocalHost);
    }
    QUrl BookUrl() const
    {
        return QUrl(u"http://127.0.0.1:%1/alice/book/"_s.arg(server_.serverPort()));
    }

private:
    QTcpServer server_;
};

// Answers the next choice window through its button `index`, or by Enter for -1.
std::shared_ptr<bool> AnswerChoice(int index, QString* text = nullptr)
{
    return tests::WhenModalShows<skin::ChoiceWindow>(
        [index, text](skin::ChoiceWindow* window) {
            if (text != nullptr)
                *text = skin::PendingText;
            if (index < 0)
                QTest::keyClick(window->ControlNamed<tk::PushButton>(u"按键按钮"_s),
                                Qt::Key_Return);
            else
                window->ControlNamed<tk::PictureButton>(u"选择按钮%1"_s.arg(index))->click();
        },
        30000);
}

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
    const QUrl dead = tests::DeadUrl().resolved(QUrl(u"/alice/book/"_s));
    WriteSetting(u"tb"_s, u"qdtb"_s, u"1"_s);
    SetUpSync(dead, u"pw"_s); // syncs at once, as at start-up
    ASSERT_TRUE(Eventually([&] { return !messages.isEmpty(); }, 30000));
    EXPECT_EQ(messages, QStringList{u"无法连接同步服务器！"_s});
    EXPECT_TRUE(Status().startsWith(u"无法连接同步服务器！"_s));
    EXPECT_EQ(ReadSetting(u"tb"_s, u"scjg"_s), u"无法连接同步服务器！"_s);
    QTest::qWait(1100); // the next pass's time differs

    // The timed sync fails the same way: said no more, only shown.
    messages.clear();
    SyncUnasked();
    QTest::qWait(200);
    EXPECT_TRUE(messages.isEmpty());

    // Asked for, it is said again.
    messages.clear();
    QTest::qWait(1100);
    SyncNow();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SyncFlowsTest, ARefusedPasswordStopsTheSyncsNobodyAskedForUntilItIsTypedAgain)
{
    WriteSetting(u"tb"_s, u"qdtb"_s, u"1"_s);
    SetUpSync(server_.BookUrl(), u"wrong"_s);
    ASSERT_TRUE(Eventually([&] { return !LastTime().isEmpty(); }, 30000));
    EXPECT_EQ(messages, QStringList{u"同步服务器拒绝了用户名或密码！"_s});
    const QString refusedAt = LastTime();
    QTest::qWait(1100);

    // Neither the timed sync nor the next start logs in again: one refusal, no retry loop.
    messages.clear();
    settings::TimedSync.Write(false);
    Panel().定时同步按钮()->click();
    QTest::qWait(500);
    EXPECT_EQ(LastTime(), refusedAt);
    EXPECT_TRUE(Status().contains(u"请重新输入密码"_s)) << Status().toStdString();
    Recreate();
    Attach();
    QTest::qWait(500);
    EXPECT_EQ(LastTime(), refusedAt);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // 立即同步 still tries, with whatever is in the box.
    Panel().同步密码框()->SetText(u"wrong"_s);
    SyncNow();
    EXPECT_EQ(messages, QStringList{u"同步服务器拒绝了用户名或密码！"_s});

    // The password typed again (the timer may come before the box is left): the syncs
    // nobody asked for go on.
    Panel().同步密码框()->SetText(server_.Password());
    QTest::qWait(1100);
    SyncUnasked();
    EXPECT_TRUE(Status().startsWith(u"上次同步"_s)) << Status().toStdString();
}

TEST_F(SyncFlowsTest, SyncNowAsksForTheBoxesInTheirOrderAndNeverSendsAnEmptyPassword)
{
    Attach();
    struct Case {
        QString server, user, password, book, said;
    };
    const QString host = server_.BaseUrl().authority();
    const QString book = server_.BookUrl().toString();
    const Case cases[] = {
        {{}, {}, {}, {}, u"请输入同步服务器的地址！"_s},
        {{}, u"alice"_s, u"pw"_s, book, u"请输入同步服务器的地址！"_s},
        {host, {}, {}, {}, u"请输入同步服务器的用户名！"_s},
        {host, u"alice"_s, {}, book, u"请输入同步密码！"_s},
        {host, u"alice"_s, u"pw"_s, {}, u"请先查找并选择通讯录！"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        Type(Panel().服务器框(), c.server);
        Type(Panel().用户名框(), c.user);
        Panel().同步密码框()->SetText(c.password);
        WriteSetting(u"tb"_s, u"txl"_s, c.book);
        EXPECT_EQ(MessagesOf([&] { Panel().立即同步按钮()->click(); }), QStringList{c.said});
        EXPECT_FALSE(Panel().停止同步按钮()->Visible());
    }
    EXPECT_TRUE(LastTime().isEmpty());
}

TEST_F(SyncFlowsTest, WithoutASecretServiceTheMissingPasswordIsAskedForOnceARun)
{
    // Set up in an earlier run: the password went with it.
    WriteSetting(u"tb"_s, u"qdtb"_s, u"1"_s);
    SetUpSync(server_.BookUrl(), QString());
    ASSERT_TRUE(Eventually([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages, QStringList{u"请输入同步密码！输入后点击“立即同步”。"_s});
    messages.clear();
    SyncUnasked();
    QTest::qWait(300);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(LastTime().isEmpty()); // no pass ran, no login was tried

    Type(Panel().同步密码框(), server_.Password());
    SyncNow();
    EXPECT_TRUE(Status().startsWith(u"上次同步"_s)) << Status().toStdString();
}

TEST_F(SyncFlowsTest, PlainHttpToAnotherMachineAsksOnceAndKeepsTheAnswer)
{
    // A name that never resolves: the pass ends at once once allowed.
    const QUrl book(u"http://dav.hzvtxl.invalid:5232/alice/book/"_s);
    SetUpSync(book, u"pw"_s);
    QString asked;
    AnswerChoice(-1, &asked); // the default: cancel
    SyncNow();
    EXPECT_TRUE(asked.contains(u"密码将以明文发送"_s)) << asked.toStdString();
    EXPECT_TRUE(Status().contains(u"密码不以明文发送"_s)) << Status().toStdString();
    // The kept "no" keeps the syncs nobody asked for from sending it, without a question.
    SyncUnasked();
    EXPECT_TRUE(Status().contains(u"密码不以明文发送"_s));

    // Allowed once, it is not asked again for that server.
    AnswerChoice(0);
    QTest::qWait(1100);
    SyncNow();
    EXPECT_EQ(ReadSetting(u"tb"_s, u"scjg"_s), u"无法连接同步服务器！"_s);
    QTest::qWait(1100);
    SyncNow(); // a question now would hang here unanswered
    EXPECT_EQ(ReadSetting(u"tb"_s, u"mwfwq"_s), u"http://dav.hzvtxl.invalid:5232"_s);
}

TEST_F(SyncFlowsTest, StopSyncEndsAPassThatHangs)
{
    SilentServer silent;
    ASSERT_TRUE(silent.Start());
    SetUpSync(silent.BookUrl(), u"pw"_s);
    Panel().立即同步按钮()->click();
    ASSERT_TRUE(Panel().停止同步按钮()->Visible());
    EXPECT_FALSE(Panel().立即同步按钮()->Visible());
    // Restore, compaction and clearing wait while this is set.
    EXPECT_TRUE(Program().SyncPassRunning);
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    Panel().停止同步按钮()->click();
    ASSERT_TRUE(Eventually([&] { return Panel().立即同步按钮()->Visible(); }, 10000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(Status().contains(u"同步已停止，下次同步时继续。"_s)) << Status().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(Program().SyncPassRunning);
}

TEST_F(SyncFlowsTest, AQuitDuringAPassEndsItAndTheNextStartSaysItWasCut)
{
    SilentServer silent;
    ASSERT_TRUE(silent.Start());
    SetUpSync(silent.BookUrl(), u"pw"_s);
    Panel().立即同步按钮()->click();
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    // As the exit does: the main window goes first, before the connection and the
    // application; the pass's thread has ended when it returns.
    Window().Destroy();
    EXPECT_LT(clock.elapsed(), 3000);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    Attach();
    EXPECT_TRUE(Status().startsWith(u"上次同步未完成，下次同步时继续。"_s))
        << "[" << Status().toStdString() << "] " << ReadSetting(u"tb"_s, u"tbz"_s).toStdString();
}

// Deletions in bulk, from either side: one that nobody watched holds them and says so once;
// 立即同步 asks, holding by default; putting back brings every contact back on both sides.
struct BulkCase {
    const char* name;
    MassDeletion::Side side;
};

void PrintTo(const BulkCase& bulk, std::ostream* out)
{
    *out << bulk.name;
}

class BulkDeletionTest : public SyncFlowsTest, public ::testing::WithParamInterface<BulkCase> {
protected:
    bool OnServer() const { return GetParam().side == MassDeletion::Side::Server; }
    // The deletion on the side it starts from.
    void Delete()
    {
        if (OnServer()) {
            ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj"_s));
            return;
        }
        dav::Client client(server_.User(), server_.Password());
        const auto cards = client.ListEtags(server_.BookUrl());
        ASSERT_TRUE(cards);
        for (const dav::Resource& card : *cards)
            ASSERT_TRUE(client.Delete(server_.BookUrl(), card.href, card.etag).Ok());
    }
    // What the deletion would take away next: the server's cards, or this device's contacts.
    int Remaining() { return OnServer() ? ServerCards() : LocalContacts(); }
};

TEST_P(BulkDeletionTest, OnlyAPassTheUserStartedDeletesAndTheDefaultHolds)
{
    tests::SyncDevice phone;
    phone.AddMany(12, 1);
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    SetUpSync(server_.BookUrl(), server_.Password());
    SyncNow();
    ASSERT_EQ(LocalContacts(), 12);
    Delete();

    // Nobody watched: held, told once beside the tray icon and in the panel.
    Pause();
    SyncUnasked();
    EXPECT_EQ(Remaining(), 12);
    EXPECT_TRUE(Status().contains(u"有 12 个删除等待确认，请点击“立即同步”"_s))
        << Status().toStdString();
    Pause();
    SyncUnasked();
    EXPECT_EQ(notices_, QStringList{u"有 12 个删除等待确认，请点击“立即同步”。"_s});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // Asked: Enter holds them.
    QString asked;
    AnswerChoice(-1, &asked);
    Pause();
    SyncNow();
    EXPECT_TRUE(asked.contains(OnServer() ? u"将从服务器和其他设备上删除 12 个联系人"_s
                                          : u"服务器上的 12 个联系人已被删除"_s))
        << asked.toStdString();
    EXPECT_EQ(Remaining(), 12);
    EXPECT_TRUE(Status().contains(u"成功；12 个删除未执行"_s)) << Status().toStdString();

    // Put back: every contact on both sides again, with no second question.
    AnswerChoice(1);
    Pause();
    SyncNow();
    WaitForThePass(); // the pass that puts them back follows by itself
    EXPECT_EQ(ServerCards(), 12);
    EXPECT_EQ(LocalContacts(), 12);

    // The deleting answer, by its button, after the same deletion once more.
    Delete();
    AnswerChoice(2);
    Pause();
    SyncNow();
    EXPECT_EQ(ServerCards(), 0);
    EXPECT_EQ(LocalContacts(), 0);
}

TEST_P(BulkDeletionTest, AQuitWhileTheQuestionIsOpenEndsThePassAndDeletesNothing)
{
    tests::SyncDevice phone;
    phone.AddMany(12, 1);
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    SetUpSync(server_.BookUrl(), server_.Password());
    SyncNow();
    Delete();

    qint64 quitTook = -1;
    tests::WhenModalShows<skin::ChoiceWindow>(
        [&](skin::ChoiceWindow* question) {
            QElapsedTimer clock;
            clock.start();
            Window().Destroy(); // the exit, with the question still open
            quitTook = clock.elapsed();
            question->close();
        },
        30000);
    Pause();
    Panel().立即同步按钮()->click();
    ASSERT_TRUE(Eventually([&] { return quitTook >= 0; }));
    EXPECT_LT(quitTook, 3000);
    EXPECT_EQ(ServerCards(), OnServer() ? 12 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LocalContacts(), OnServer() ? 0 : 12);
}

INSTANTIATE_TEST_SUITE_P(Sides, BulkDeletionTest,
                         ::testing::Values(BulkCase{"Server", MassDeletion::Side::Server},
                                           BulkCase{"Device", MassDeletion::Side::Device}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncFlowsTest, ClearingThisDeviceOnlyLeavesTheServerAndTheNextSyncBringsItBack)
{
    tests::SyncDevice phone;
    phone.AddMany(12, 1);
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    SetUpSync(server_.BookUrl(), server_.Password());
    AttachMaintenance(Window());
    SyncNow();
    ASSERT_EQ(LocalContacts(), 12);

    QString asked;
    AnswerChoice(-1, &asked); // the default: this device only
    Named<tk::PictureButton>(u"清空按钮")->click();
    EXPECT_TRUE(asked.contains(u"仅清空本机"_s));
    EXPECT_EQ(LocalContacts(), 0);

    // No question: nothing is deleted anywhere, the server's book comes back.
    bool questioned = false;
    tests::IfModalShows<skin::ChoiceWindow>([&](skin::ChoiceWindow* w) {
        questioned = true;
        w->ControlNamed<tk::PictureButton>(u"选择按钮0"_s)->click();
    });
    QTest::qWait(1100);
    SyncNow();
    EXPECT_FALSE(questioned);
    EXPECT_EQ(LocalContacts(), 12);
    EXPECT_EQ(ServerCards(), 12);
    EXPECT_TRUE(Status().contains(u"收到 12"_s)) << Status().toStdString();
}

TEST_F(SyncFlowsTest, ACardTooLargeToReadIsNamedInTheResult)
{
    dav::Client client(server_.User(), server_.Password());
    const QString folder = server_.BookUrl().path();
    const auto card = [](const QByteArray& name, const QByteArray& note) -> QByteArray {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + name + "\r\nFN:" + name + "\r\nNOTE:" + note +
               "\r\nEND:VCARD\r\n";
    };
    ASSERT_TRUE(
        client.Put(server_.BookUrl(), folder + u"small.vcf"_s, card("small", "x"), {}).Ok());
    // A photo or a note of megabytes: more than a card may hold.
    const QByteArray huge(int(dav::Client::kMaxCard) + 1024, 'x');
    ASSERT_TRUE(client.Put(server_.BookUrl(), folder + u"huge.vcf"_s, card("huge", huge), {}).Ok());

    SetUpSync(server_.BookUrl(), server_.Password());
    SyncNow();
    EXPECT_TRUE(Status().contains(u"收到 1"_s)) << Status().toStdString();
    EXPECT_TRUE(Status().contains(u"跳过 1 个过大的名片（huge.vcf）"_s)) << Status().toStdString();
    EXPECT_EQ(LocalContacts(), 1);
}

TEST_F(SyncFlowsTest, ARestoredBackupComesBackEverywhereAtTheNextSync)
{
    tests::SyncDevice phone;
    phone.AddMany(12, 1);
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    SetUpSync(server_.BookUrl(), server_.Password());
    AttachMaintenance(Window());
    SyncNow();
    ASSERT_EQ(LocalContacts(), 12);
    const QString backup = dir.filePath(u"备份.txl"_s);
    ASSERT_TRUE(QFile::copy(Program().DataFilePath, backup));

    // Cleared with the server too, and the deletion confirmed: gone everywhere.
    AnswerChoice(1);
    Named<tk::PictureButton>(u"清空按钮")->click();
    AnswerChoice(2);
    Pause();
    SyncNow();
    ASSERT_EQ(ServerCards(), 0);
    // The other device, asked by nobody, holds those deletions.
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    ASSERT_EQ(phone.Count(), 12);

    // 恢复 through its windows: two questions, the file, the report.
    catcher.stop();
    QTimer driver;
    QList<QPointer<QWidget>> answered;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || answered.contains(modal))
            return;
        answered << modal;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(backup);
            QMetaObject::invokeMethod(
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                &QAbstractButton::click, Qt::QueuedConnection);
        } else if (auto* window = qobject_cast<tk::Window*>(modal)) {
            window->ControlNamed<tk::PictureButton>(u"确定按钮"_s)->click();
        }
    });
    driver.start(5);
    Named<tk::PictureButton>(u"恢复按钮")->click();
    driver.stop();
    catcher.start();
    ASSERT_EQ(LocalContacts(), 12);

    // The next syncs bring it back to the server and the other device, deleting nothing.
    bool questioned = false;
    tests::IfModalShows<skin::ChoiceWindow>([&](skin::ChoiceWindow* w) {
        questioned = true;
        w->ControlNamed<tk::PictureButton>(u"选择按钮0"_s)->click();
    });
    Pause();
    SyncNow();
    EXPECT_FALSE(questioned);
    EXPECT_EQ(LocalContacts(), 12);
    EXPECT_EQ(ServerCards(), 12);
    ASSERT_TRUE(phone.Sync(server_.BookUrl(), server_.User(), server_.Password()).Ok());
    EXPECT_EQ(phone.Count(), 12);
}

} // namespace
