// The maintenance panel's four buttons, answered through the real message windows and the
// real file dialog.
#include "mainwindow/MainWindowFixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include "TestDatabase.h"
#include "access/PasswordCheck.h"
#include "maintenance/MaintenanceFlows.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "skin/ChoiceWindow.h"
#include "store/BlankDatabase.h"
#include "support/DatabaseLock.h"
#include "support/FileBytes.h"
#include "toolkit/PushButton.h"

using namespace Qt::StringLiterals;

namespace {

// The answers to the modal windows a flow opens, in the order they open. Each window is
// recorded: a message or question by its text, the file dialog as "[文件]".
struct Answer {
    // Choose: the button of that index in a question with answers of its own; Enter: its
    // default answer by the key.
    enum Kind { Yes, No, File, CancelFile, Choose, Enter } kind;
    // Read only for File. It goes into the dialog's name field as it stands, so it may lack the
    // .txl ending when the dialog is expected to add it.
    QString path = {};
    // Read only for Choose, where it completes the control name: 1 clicks 选择按钮1.
    int choice = 0;
};

// Starts each test logged in, with two contacts stored and listed and the 备份 panel in front. The
// row counts and name lists expected in the tests below follow from these two contacts.
class MaintenanceFlowsTest : public tests::MainWindowFixture {
protected:
    // The order matters: the base fixture has to be up before the window is used, and the contacts
    // have to be stored before the list is filled from them. ListedNames then gives 李四 before 张三,
    // although 张三 is added first.
    void SetUp() override
    {
        tests::MainWindowFixture::SetUp();
        // This test answers each window itself.
        catcher.stop();
        Program().LoggedIn = 1;
        AddContact(u"张三"_s, u"朋友"_s);
        AddContact(u"李四"_s, u"同事"_s);
        FillContactList(Window());
        Window().SwitchPanel(u"备份"_s);
    }

    void BeforeCreated(MainWindow& w) override { AttachMaintenance(w); }

    // Clicks the panel's button and answers what opens; gives what was shown.
    QStringList Run(const QString& button, QList<Answer> answers)
    {
        QStringList shown;
        // A window is answered once, even when it becomes the active one again after a
        // question of its own.
        QList<QPointer<QWidget>> handled;
        // The timer is what lets one thread both open a modal window and answer it: it fires
        // inside the event loop that the window runs while the click below is still waiting. The
        // handler captures this function's locals by reference, which holds because the timer is a
        // local too and is gone before they matter.
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A window that is not visible yet is left for the next tick, 5 ms later, and uses up
            // no answer.
            if (modal == nullptr || !modal->isVisible() || handled.contains(modal))
                return;
            // Noted before it is answered, because a click can open a further window whose event
            // loop lets this handler run again. The list holds QPointers, which turn null when a
            // window is deleted, so a later window at the same address is not taken for one
            // already answered.
            handled.append(modal);
            // Takes no entry from the answers and adds none to the result. Saving over an existing
            // file therefore opens three windows, but the test lists two answers: the file and the
            // closing message.
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                // The file dialog's own question before replacing a file.
                question->button(QMessageBox::Yes)->click();
                return;
            }
            // A window beyond the listed answers gets No, which closes it, so the flow comes to an
            // end instead of waiting forever. The surplus window still shows up in the returned
            // list.
            const Answer answer = answers.isEmpty() ? Answer{Answer::No} : answers.takeFirst();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                shown << u"[文件]"_s;
                // Taken before a path is typed, so it is the folder the dialog opened in. The list
                // grows over all calls of Run in one test and is not cleared between them.
                dialogFolders << dialog->directory().absolutePath();
                // The button box and the field named fileNameEdit are children of Qt's own file
                // dialog. A native platform dialog would not have them, so these lookups depend on
                // the Qt one being used.
                auto* box = dialog->findChild<QDialogButtonBox*>();
                if (answer.kind == Answer::File) {
                    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
                    // Typed as a whole: the key simulation knows no Chinese characters.
                    name->setText(answer.path);
                    // Clicked from the event loop: the dialog's own question about replacing
                    // a file must find this handler free to answer it.
                    QMetaObject::invokeMethod(
                        box->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                        ? QDialogButtonBox::Save
                                        : QDialogButtonBox::Open),
                        &QAbstractButton::click, Qt::QueuedConnection);
                } else {
                    // Reached for each kind other than File, so the No given when the answers have
                    // run out also cancels the dialog.
                    box->button(QDialogButtonBox::Cancel)->click();
                }
                return;
            }
            shown << skin::PendingText;
            // The wait cursor of the work is gone by the time its outcome is reported.
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
                << skin::PendingText.toStdString();
            // The cast is unchecked. It relies on the two Qt dialog types having been dealt with
            // above, which leaves the program's own windows.
            auto* window = static_cast<tk::Window*>(modal);
            // Has to come before the plain yes-or-no handling, since this window has numbered
            // buttons. An answer that is neither Enter nor Choose, even Yes, closes it without a
            // choice.
            if (qobject_cast<skin::ChoiceWindow*>(modal) != nullptr) {
                // The key goes to the control 按键按钮 and no option is named, so the window itself
                // decides which answer Enter stands for. That is how a test finds out what the
                // default is.
                if (answer.kind == Answer::Enter)
                    QTest::keyClick(window->ControlNamed<tk::PushButton>(u"按键按钮"_s),
                                    Qt::Key_Return);
                else if (answer.kind == Answer::Choose)
                    window->ControlNamed<tk::PictureButton>(u"选择按钮%1"_s.arg(answer.choice))
                        ->click();
                else
                    window->ControlNamed<tk::PictureButton>(u"关闭按钮"_s)->click();
                return;
            }
            // Serves questions and plain messages alike: Yes presses 确定按钮, which for a message
            // just acknowledges it. The other kinds press 关闭按钮.
            const bool yes = answer.kind == Answer::Yes;
            window->ControlNamed<tk::PictureButton>(yes ? u"确定按钮"_s : u"关闭按钮"_s)->click();
        });
        driver.start();
        // Returns only when the whole flow is over, with its windows opened and answered from the
        // timer. That is why the timer can be stopped right after it and the results checked.
        Named<tk::PictureButton>(button)->click();
        driver.stop();
        // Checked once more after the flow, since a path that ends without a closing message would
        // not be covered by the check made at each window.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The handler removes answers as it uses them, so any left over mean that the flow stopped
        // earlier than the test expected.
        EXPECT_TRUE(answers.isEmpty()) << "windows that never opened: " << answers.size();
        return shown;
    }

    QString DataFile() const { return Program().DataFilePath; }

    // Rows in txlsj as the open connection sees them; -1 when it is closed.
    int StoredRows()
    {
        // A closed connection must not look like an empty table: a test that expects 0 rows after
        // clearing would otherwise pass on a database that was never reopened.
        if (!MainConnection().IsOpen())
            return -1;
        return MainRecordset().CountRows(u"txlsj"_s);
    }

    // The dialog object stays with the panel between runs, so a name left in its fileName would
    // carry over into the next flow. The tests check that it is empty after a finished and after a
    // cancelled run.
    tk::FileDialog& BackupDialog() { return Window().备份外形框().通用对话框1(); }

    // The folder each file dialog opened in.
    QStringList dialogFolders;
};

TEST_F(MaintenanceFlowsTest, BackupCopiesTheDatabaseToTheChosenTxlFile)
{
    const QString target = dir.filePath(u"备份"_s); // the dialog adds .txl
    EXPECT_EQ(Run(u"备份按钮"_s, {{Answer::File, target}, {Answer::Yes}}),
              (QStringList{u"[文件]"_s, u"备份通讯录数据库成功！"_s}));
    // Equal byte for byte, so the backup is a plain copy of the data file, still encrypted under
    // the same key.
    EXPECT_EQ(testdb::FileBytes(target + u".txl"_s), testdb::FileBytes(DataFile()));
    EXPECT_TRUE(BackupDialog().fileName.isEmpty());
    // Only its owner may read it: every copy of the program knows the key.
    EXPECT_EQ(QFile::permissions(target + u".txl"_s),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Backing up again onto the same name replaces that file.
    AddContact(u"王五"_s, u"朋友"_s);
    // The name now carries its ending already, and the result must not gain a second one. The
    // added contact makes the data file differ from the first backup, so the comparison below
    // fails if the old file is left in place.
    EXPECT_EQ(Run(u"备份按钮"_s, {{Answer::File, target + u".txl"_s}, {Answer::Yes}}),
              (QStringList{u"[文件]"_s, u"备份通讯录数据库成功！"_s}));
    EXPECT_EQ(testdb::FileBytes(target + u".txl"_s), testdb::FileBytes(DataFile()));

    // A cancelled dialog copies nothing and says nothing.
    EXPECT_EQ(Run(u"备份按钮"_s, {{Answer::CancelFile}}), QStringList{u"[文件]"_s});
    EXPECT_TRUE(BackupDialog().fileName.isEmpty());
}

TEST_F(MaintenanceFlowsTest, RestoreOpensWhereTheBackupWentNotInTheWorkingFolder)
{
    // Started from the desktop's menu, the working folder is the root.
    const QString working = QDir::currentPath();
    // With the root as working folder, a dialog that falls back to the working folder shows up as
    // "/" in dialogFolders.
    ASSERT_TRUE(QDir::setCurrent(u"/"_s));
    const QString folder = dir.filePath(u"备份文件夹"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    Run(u"备份按钮"_s, {{Answer::File, folder + u"/备份.txl"_s}, {Answer::Yes}});
    EXPECT_EQ(Run(u"恢复按钮"_s, {{Answer::Yes}, {Answer::CancelFile}}),
              (QStringList{u"恢复备份前请先备份通讯录，是否继续？"_s, u"[文件]"_s}));
    // One entry from each run: the first is the backup's dialog, the last the restore's. The
    // restore must open in the folder typed for the backup, even though its own dialog is then
    // cancelled.
    ASSERT_EQ(dialogFolders.size(), 2);
    EXPECT_NE(dialogFolders.first(), u"/"_s);
    EXPECT_EQ(dialogFolders.last(), QDir(folder).absolutePath());
    // The working folder belongs to the whole process, so it is put back for the tests that run
    // after this one.
    QDir::setCurrent(working);
}

TEST_F(MaintenanceFlowsTest, BackupThatCannotBeWrittenSaysSo)
{
    // The parent folder does not exist, so the copy cannot be created. The flow has to report this
    // and leave no file behind.
    const QString target = dir.filePath(u"没有的文件夹/备份.txl"_s);
    EXPECT_EQ(Run(u"备份按钮"_s, {{Answer::File, target}, {Answer::Yes}}),
              (QStringList{u"[文件]"_s, u"备份通讯录数据库失败！"_s}));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(MaintenanceFlowsTest, RestoreBringsTheBackupBackAfterTwoQuestions)
{
    const QString backup = dir.filePath(u"旧.txl"_s);
    ASSERT_TRUE(QFile::copy(DataFile(), backup));
    // After the copy is taken the book loses 张三 and gains 赵六. The restore must give 李四 and 张三
    // again: a merge would keep 赵六 as well, and a restore that did nothing would lack 张三.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj where xm = '张三'"_s));
    AddContact(u"赵六"_s, u"朋友"_s);
    FillContactList(Window());
    ASSERT_EQ(ListedNames(), (QStringList{u"李四"_s, u"赵六"_s}));

    // The four answers are the advice to back up first, the file, the warning that the present
    // data will be deleted, and the success message.
    EXPECT_EQ(
        Run(u"恢复按钮"_s, {{Answer::Yes}, {Answer::File, backup}, {Answer::Yes}, {Answer::Yes}}),
        (QStringList{u"恢复备份前请先备份通讯录，是否继续？"_s, u"[文件]"_s,
                     u"原通讯录数据将被删除，是否真的要恢复通讯数据库？"_s,
                     u"恢复通讯录数据库成功!"_s}));
    EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"张三"_s}));
    EXPECT_TRUE(MainConnection().IsOpen());
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_TRUE(BackupDialog().fileName.isEmpty());
    // Only the database file was replaced: no temporary file is left in the data folder.
    EXPECT_EQ(testdb::FolderEntries(dir.filePath(u"data"_s)), QStringList{u"txl.dat"_s});
}

TEST_F(MaintenanceFlowsTest, RestoredBackupOfAnOlderVersionGainsTheNewColumns)
{
    // The blank template is the schema of the first version: no birthday columns yet.
    const QString backup = dir.filePath(u"旧版本.txl"_s);
    // Written under the program's own key, so the missing columns are the only thing that sets
    // this backup apart from a current one.
    ASSERT_TRUE(WriteBlankDatabase(backup, Program().DatabasePassword));
    sqlite3* old = testdb::OpenRaw(backup, Program().DatabasePassword);
    ASSERT_NE(old, nullptr);
    // Proves the starting point: the query has to fail because srdate is missing. If the template
    // ever gained the column, the test would pass without any upgrade taking place.
    ASSERT_NE(sqlite3_exec(old, "select srdate from txlsj", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(old, "insert into txlsj (xm) values ('旧人')", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(old);
    sqlite3_close(old);

    EXPECT_EQ(
        Run(u"恢复按钮"_s, {{Answer::Yes}, {Answer::File, backup}, {Answer::Yes}, {Answer::Yes}})
            .last(),
        u"恢复通讯录数据库成功!"_s);
    // The query can only be opened if both columns were added during the restore. The check of the
    // list then shows that the old row came through the upgrade.
    EXPECT_TRUE(MainRecordset().OpenSql(u"select srdate, nldate from txlsj"_s));
    EXPECT_EQ(ListedNames(), QStringList{u"旧人"_s});
}

TEST_F(MaintenanceFlowsTest, RestoreOfAFileThatIsNoContactDatabaseChangesNothing)
{
    const QByteArray good = testdb::FileBytes(DataFile());
    const QString text = dir.filePath(u"记事.txl"_s);
    const QString cut = dir.filePath(u"半个.txl"_s);
    const QString otherKey = dir.filePath(u"别人的.txl"_s);
    for (const auto& [file, bytes] : {std::pair{text, QByteArray("张三 13800138000\n")},
                                      std::pair{cut, good.left(good.size() / 2)}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A sound database with a txlsj table, wrong only in its key, so it has to be refused because
    // it cannot be read under the program's password.
    ASSERT_TRUE(testdb::Create(
        otherKey, u"别的密码"_s,
        {u"create table txlsj (xm text)"_s, u"insert into txlsj values ('外人')"_s}));
    // Under the right key, but no book this program can use: after the first no login
    // would ever succeed again.
    const QString noPassword = dir.filePath(u"无密码表.txl"_s);
    ASSERT_TRUE(WriteBlankDatabase(noPassword, Program().DatabasePassword));
    sqlite3* db = testdb::OpenRaw(noPassword, Program().DatabasePassword);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "drop table mmsj", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The next two candidates get a password table with one row, so that they can only be refused
    // for their txlsj table: one lacks most columns, the other has a single unrelated one.
    const QString mmsj = u"create table mmsj (mm text)"_s;
    const QString row = u"insert into mmsj values ('0123456789abcdef0123456789abcdef')"_s;
    const QString fewColumns = dir.filePath(u"缺列.txl"_s);
    ASSERT_TRUE(testdb::Create(fewColumns, Program().DatabasePassword,
                               {u"create table txlsj (编号 integer primary key, xm text)"_s,
                                u"insert into txlsj (xm) values ('外人')"_s, mmsj, row}));
    const QString oneColumn = dir.filePath(u"一列.txl"_s);
    ASSERT_TRUE(testdb::Create(oneColumn, Program().DatabasePassword,
                               {u"create table txlsj(x)"_s, mmsj, row}));

    for (const QString& candidate : {text, cut, otherKey, noPassword, fewColumns, oneColumn}) {
        SCOPED_TRACE(candidate.toStdString());
        // Read afresh for each candidate, because the update at the end of a pass writes to the
        // data file. The bytes taken at the top would no longer be a valid comparison for the
        // second one.
        const QByteArray before = testdb::FileBytes(DataFile());
        // All four answers are used up, so the file is turned down only after the second question
        // has been answered Yes, and the last Yes acknowledges the failure message.
        EXPECT_EQ(Run(u"恢复按钮"_s,
                      {{Answer::Yes}, {Answer::File, candidate}, {Answer::Yes}, {Answer::Yes}})
                      .last(),
                  u"恢复通讯录数据库失败!"_s);
        EXPECT_EQ(testdb::FileBytes(DataFile()), before);
        // Still open on the old data: the list and the database answer as before.
        EXPECT_TRUE(MainConnection().IsOpen());
        EXPECT_EQ(StoredRows(), 2);
        EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"张三"_s}));
        // A write, so the connection is shown to be fully usable after the refusal and not merely
        // able to read.
        EXPECT_TRUE(MainConnection().Execute(u"update txlsj set bz = 'x' where xm = '李四'"_s));
        EXPECT_TRUE(PasswordMatches(u"907918"_s));
    }
}

TEST_F(MaintenanceFlowsTest, RestoreAnsweredNoLeavesTheDatabaseConnected)
{
    const QString backup = dir.filePath(u"旧.txl"_s);
    ASSERT_TRUE(QFile::copy(DataFile(), backup));
    // Makes the data differ from the backup: 1 row against 2. A restore that went ahead despite
    // the refusal would show in both the bytes and the count.
    ASSERT_TRUE(MainConnection().Execute(u"delete from txlsj where xm = '张三'"_s));
    const QByteArray now = testdb::FileBytes(DataFile());
    // One refusal at each point where the user can back out: the first question, the file dialog,
    // and the last question with a valid file already chosen.
    const QList<QList<Answer>> refusals = {
        {{Answer::No}},
        {{Answer::Yes}, {Answer::CancelFile}},
        {{Answer::Yes}, {Answer::File, backup}, {Answer::No}},
    };
    for (const QList<Answer>& answers : refusals) {
        Run(u"恢复按钮"_s, answers);
        EXPECT_EQ(testdb::FileBytes(DataFile()), now);
        EXPECT_EQ(StoredRows(), 1);
        EXPECT_TRUE(BackupDialog().fileName.isEmpty());
    }
}

TEST_F(MaintenanceFlowsTest, CompactReopensAndReloads)
{
    // The rows and the list are checked afterwards because compacting has to end with the
    // connection open again and the contacts loaded from the new file.
    EXPECT_EQ(Run(u"压缩按钮"_s, {{Answer::Yes}, {Answer::Yes}}),
              (QStringList{u"是否真的要压缩通讯录数据库？"_s, u"压缩数据库成功!"_s}));
    EXPECT_TRUE(MainConnection().IsOpen());
    EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"张三"_s}));
    EXPECT_EQ(StoredRows(), 2);

    // No: nothing happens at all.
    EXPECT_EQ(Run(u"压缩按钮"_s, {{Answer::No}}), QStringList{u"是否真的要压缩通讯录数据库？"_s});
    EXPECT_TRUE(MainConnection().IsOpen());
}

TEST_F(MaintenanceFlowsTest, CompactWhileAnotherProgramHoldsTheFileFailsAndReopens)
{
    const QByteArray before = testdb::FileBytes(DataFile());
    QProcess holder;
    // The shell opens the data file, passed as $0, on descriptor 3 and takes no lock on it, so
    // being open elsewhere is enough to make compacting fail. The exec turns the shell itself into
    // sleep, which keeps the descriptor, so killing the started process is what releases the file.
    holder.start(u"sh"_s, {u"-c"_s, u"exec 3<\"$0\"; echo held; exec sleep 30"_s, DataFile()});
    // The word held is printed after the file has been opened, so waiting for output guarantees
    // that the compacting does not start too early.
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    EXPECT_EQ(Run(u"压缩按钮"_s, {{Answer::Yes}, {Answer::Yes}}).last(),
              u"压缩数据库失败!请关闭所有正在使用该数据库的程序。"_s);
    holder.kill();
    holder.waitForFinished(5000);
    EXPECT_EQ(testdb::FileBytes(DataFile()), before);
    EXPECT_TRUE(MainConnection().IsOpen());
    EXPECT_EQ(ListedNames(), (QStringList{u"李四"_s, u"张三"_s}));
}

TEST_F(MaintenanceFlowsTest, CompactOfAnEmptyOrDamagedFileSaysSoAndPointsToRestore)
{
    // Two kinds of unusable file: one with no content at all, and one of 8192 equal bytes that has
    // a plausible size but no database in it.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"zero length", QByteArray()},
        {"no database at all", QByteArray(8192, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The connection is closed first so that the file is not overwritten underneath it. The
        // second pass starts from whatever the first one left and truncates it again.
        MainConnection().Close();
        QFile file(DataFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(
            Run(u"压缩按钮"_s, {{Answer::Yes}, {Answer::Yes}}),
            (QStringList{
                u"是否真的要压缩通讯录数据库？"_s,
                u"压缩数据库失败！数据库文件是空的或已损坏，请在“备份”面板中用“恢复”从备份文件恢复。"_s}));
        // The damaged file must stay as it was: replacing it with a fresh empty database would
        // hide the damage behind an apparent success.
        EXPECT_EQ(testdb::FileBytes(DataFile()), c.bytes);
        EXPECT_EQ(ListedNames(), QStringList{});
    }
}

TEST_F(MaintenanceFlowsTest, ClearDeletesEveryContactButKeepsThePassword)
{
    EXPECT_EQ(Run(u"清空按钮"_s, {{Answer::No}}),
              QStringList{u"将要删除所有的通讯录数据，是否继续？"_s});
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(ListedNames().size(), 2);

    EXPECT_EQ(
        Run(u"清空按钮"_s, {{Answer::Yes}, {Answer::Yes}}),
        (QStringList{u"将要删除所有的通讯录数据，是否继续？"_s, u"成功删除所有通讯录数据!"_s}));
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_TRUE(ListedNames().isEmpty());
    // The password is kept in the same database as the contacts, so clearing must empty the
    // contact table and leave the password table alone.
    EXPECT_TRUE(PasswordMatches(u"907918"_s));
}

TEST_F(MaintenanceFlowsTest, RestoreCompactAndClearWaitForARunningSyncPass)
{
    // Only the flag is set and no pass is running, which is enough to show that the three flows
    // look at it before doing anything.
    Program().SyncPassRunning = true;
    const QByteArray fileBefore = tests::FileBytes(DataFile());
    for (const QString& button : {u"恢复按钮"_s, u"压缩按钮"_s, u"清空按钮"_s}) {
        // The single answer acknowledges the notice. It has to be the first and only window, so
        // the flow's usual question is not even asked.
        EXPECT_EQ(Run(button, {{Answer::Yes}}),
                  QStringList{u"正在同步，请等同步完成或点击“停止同步”后再试！"_s})
            << button.toStdString();
        EXPECT_EQ(StoredRows(), 2) << button.toStdString();
    }
    EXPECT_TRUE(tests::FileBytes(DataFile()) == fileBefore);
    Program().SyncPassRunning = false;
}

TEST_F(MaintenanceFlowsTest, ClearFailsWithinSecondsWhileAnotherProgramHoldsTheBook)
{
    tests::ExclusiveDatabaseLock lock(DataFile(), Program().DatabasePassword);
    ASSERT_TRUE(lock.IsHeld());
    QStringList shown;
    // Measures the whole run including the answered windows. The bound of 6000 ms below means that
    // the delete has to give up on the locked file and report failure instead of waiting for the
    // lock.
    const qint64 waited = tests::MillisecondsOf([&] {
        shown = Run(u"清空按钮"_s, {{Answer::Yes}, {Answer::Yes}});
    });
    EXPECT_EQ(shown,
              (QStringList{u"将要删除所有的通讯录数据，是否继续？"_s, u"删除通讯录数据失败!"_s}));
    EXPECT_LT(waited, 6000);
    EXPECT_EQ(ListedNames().size(), 2);
    // Released before the rows are counted, since the count has to read the database that the lock
    // keeps others out of.
    lock.Release();
    EXPECT_EQ(StoredRows(), 2);
}

// With sync set up: each contact linked to a card, the book's token stored.
class ClearWithSyncTest : public MaintenanceFlowsTest {
protected:
    // The base set-up has to come first: the links are made by selecting from the contacts it
    // stores. Contact 1 gets the link 1.vcf, so two contacts give two links, next to one token
    // row.
    void SetUp() override
    {
        MaintenanceFlowsTest::SetUp();
        WriteSetting(u"tb"_s, u"txl"_s, u"https://dav.example/alice/book/"_s);
        ASSERT_TRUE(MainConnection().Execute(
            u"insert into tbsj (编号, href, etag, uid) select 编号, 编号 || '.vcf', 'e', 编号 "
            "from txlsj; insert into tbzt (mc, z) values ('book', "
            "'https://dav.example/alice/book/'), ('token', 't1')"_s));
    }

    // Gives -1 when the query cannot be opened, so a missing table is not mistaken for one with 0
    // rows.
    int Count(const QString& sql)
    {
        return MainRecordset().OpenSql(sql) ? MainRecordset().GetInteger(0) : -1;
    }
    int Links() { return Count(u"select count(*) from tbsj"_s); }
    int Tokens() { return Count(u"select count(*) from tbzt where mc = 'token'"_s); }
};

TEST_F(ClearWithSyncTest, TheQuestionOffersThisDeviceOnlyAsTheDefault)
{
    // The last three numbers are what must remain after the answer, out of the 2 contacts, 2 links
    // and 1 token each case starts with.
    struct Case {
        const char* what;
        Answer answer;
        int rows, links, tokens;
    };
    const Case cases[] = {
        // Closed: nothing happens.
        {"closed", {Answer::No}, 2, 2, 1},
        {"cancel", {Answer::Choose, {}, 2}, 2, 2, 1},
        // The server too: a plain clear, the links stay so the next pass sees deletions.
        {"server too", {Answer::Choose, {}, 1}, 0, 2, 1},
        // This device only, by Enter and by its button: unlinked with the contacts.
        {"enter", {Answer::Enter}, 0, 0, 0},
        {"device only", {Answer::Choose, {}, 0}, 0, 0, 0},
    };
    // Taken once, before any case has run, so that each one starts from the same state whatever
    // the previous one deleted.
    const QString backup = dir.filePath(u"同步.txl"_s);
    ASSERT_TRUE(QFile::copy(DataFile(), backup));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainConnection().Close();
        // QFile::copy does not overwrite, so the old file is removed first. The connection was
        // closed for this swap, and the recordset has to be attached again once it is reopened.
        ASSERT_TRUE(QFile::remove(DataFile()) && QFile::copy(backup, DataFile()));
        ASSERT_TRUE(MainConnection().OpenAccess(DataFile(), Program().DatabasePassword));
        MainRecordset().Attach(MainConnection());
        QList<Answer> answers{c.answer};
        // Zero rows expected means that the clearing goes through and a success message follows,
        // which needs an answer of its own. Closing or cancelling ends the flow at the first
        // window, where a second answer would be left over.
        if (c.rows == 0)
            answers << Answer{Answer::Yes};
        const QStringList shown = Run(u"清空按钮"_s, answers);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.first().contains(u"仅清空本机：服务器上的联系人保留"_s));
        EXPECT_EQ(StoredRows(), c.rows);
        EXPECT_EQ(Links(), c.links);
        EXPECT_EQ(Tokens(), c.tokens);
        if (c.rows == 0) {
            EXPECT_EQ(shown.last(), u"成功删除所有通讯录数据!"_s);
        }
    }
}

TEST_F(ClearWithSyncTest, ARestoredBackupLosesItsTokenAndIsReconciled)
{
    const QString backup = dir.filePath(u"旧.txl"_s);
    ASSERT_TRUE(QFile::copy(DataFile(), backup));
    EXPECT_EQ(
        Run(u"恢复按钮"_s, {{Answer::Yes}, {Answer::File, backup}, {Answer::Yes}, {Answer::Yes}})
            .last(),
        u"恢复通讯录数据库成功!"_s);
    EXPECT_EQ(StoredRows(), 2);
    // The backup was copied with its token in it, so 0 shows that the restore itself dropped it.
    // In its place stands a reconcile row.
    EXPECT_EQ(Tokens(), 0);
    EXPECT_EQ(Count(u"select count(*) from tbzt where mc = 'reconcile'"_s), 1);

    // Without sync the backup comes back as it was.
    WriteSetting(u"tb"_s, u"txl"_s, QString());
    EXPECT_EQ(
        Run(u"恢复按钮"_s, {{Answer::Yes}, {Answer::File, backup}, {Answer::Yes}, {Answer::Yes}})
            .last(),
        u"恢复通讯录数据库成功!"_s);
    EXPECT_EQ(Tokens(), 1);
    EXPECT_EQ(Count(u"select count(*) from tbzt where mc = 'reconcile'"_s), 0);
}

} // namespace
