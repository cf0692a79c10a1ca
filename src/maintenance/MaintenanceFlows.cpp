#include "maintenance/MaintenanceFlows.h"

#include "base/Gbk.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "maintenance/DatabaseCopy.h"
#include "maintenance/MaintenancePanel.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/MainWindow.h"
#include "skin/MessageBoxes.h"
#include "skin/WindowUserMessages.h"
#include "store/Schema.h"
#include "store/UpgradeSchema.h"
#include "sync/ContactSync.h"
#include "toolkit/BusyCursor.h"
#include "toolkit/ListView.h"

using namespace Qt::StringLiterals;

namespace {

// The password as GBK bytes, the form the backup and restore functions take; CompactDatabase and
// OpenAccess are given the QString itself.
QByteArray DatabaseKey()
{
    return gbk::Encode(Program().DatabasePassword);
}

// An address book chosen in the 同步 group: this book is kept in step with a server.
bool SyncSetUp()
{
    return !settings::SyncBook.Read().isEmpty();
}

// Restore, compaction and clearing replace or empty the book under a running pass, which
// would then write its links into a file that is gone or link the cleared contacts again.
bool RefusedWhileSyncing()
{
    if (!Program().SyncPassRunning)
        return false;
    skin::ShowMessage(u"正在同步，请等同步完成或点击“停止同步”后再试！"_s);
    return true;
}

} // namespace

void AttachMaintenance(MainWindow& window)
{
    // Connecting a second time would make one click run its operation twice.
    MaintenancePanel& panel = window.备份外形框();
    QObject::connect(&panel, &MaintenancePanel::backupRequested, &window,
                     [&window] { BackUpContacts(window); });
    QObject::connect(&panel, &MaintenancePanel::restoreRequested, &window,
                     [&window] { RestoreContacts(window); });
    QObject::connect(&panel, &MaintenancePanel::compactRequested, &window,
                     [&window] { CompactContacts(window); });
    QObject::connect(&panel, &MaintenancePanel::clearRequested, &window,
                     [&window] { ClearContacts(window); });
}

void BackUpContacts(MainWindow& window)
{
    tk::FileDialog& dialog = window.备份外形框().通用对话框1();
    if (dialog.ShowSave(&window)) {
        QString error;
        const bool copied = [&dialog, &error] {
            const tk::BusyCursor busy;
            return BackUpDatabase(Program().DataFilePath, DatabaseKey(), dialog.fileName, error);
        }();
        skin::ShowMessage(copied ? u"备份通讯录数据库成功！"_s : u"备份通讯录数据库失败！"_s);
    }
    // RestoreContacts uses the same dialog object, so the name is emptied, after a cancel too, and
    // is not carried over into it.
    dialog.fileName.clear();
}

void RestoreContacts(MainWindow& window)
{
    if (RefusedWhileSyncing())
        return;
    if (!skin::AskConfirm(u"恢复备份前请先备份通讯录，是否继续？"_s))
        return;
    tk::FileDialog& dialog = window.备份外形框().通用对话框1();
    if (dialog.ShowOpen(&window) &&
        skin::AskConfirm(u"原通讯录数据将被删除，是否真的要恢复通讯数据库？"_s)) {
        QString error;
        // Checked before anything is closed or replaced: a file that is no contact database
        // of ours leaves the current one open and as it was.
        std::optional<QByteArray> restored;
        {
            const tk::BusyCursor busy;
            restored = ReadRestoreCandidate(dialog.fileName, DatabaseKey(),
                                            BlankContactColumnNames(), error);
        }
        if (!restored) {
            skin::AskConfirm(u"恢复通讯录数据库失败!"_s);
        } else {
            MainConnection().Close();
            const bool replaced = [&restored, &error] {
                const tk::BusyCursor busy;
                return ReplaceDatabaseFile(Program().DataFilePath, *restored, error);
            }();
            if (replaced)
                window.通讯录列表框().Clear();
            // The report goes into the confirmation window; its answer does not matter.
            skin::AskConfirm(replaced ? u"恢复通讯录数据库成功!"_s : u"恢复通讯录数据库失败!"_s);
            // Reopens the restored file (or the old one) and adds the columns an older
            // backup lacks.
            UpgradeSchema(skin::WindowMessages());
            // The backup's links and token describe the server as it was: the next pass
            // starts anew and deletes nothing on either side.
            if (replaced && SyncSetUp())
                MarkForReconcile(MainConnection());
            FillContactList(window);
        }
    }
    dialog.fileName.clear();
}

void CompactContacts(MainWindow& window)
{
    if (RefusedWhileSyncing())
        return;
    if (!skin::AskConfirm(u"是否真的要压缩通讯录数据库？"_s))
        return;
    AdoConnection& connection = MainConnection();
    connection.Close();
    const data::CompactResult result = [&connection] {
        const tk::BusyCursor busy;
        return connection.CompactDatabase(Program().DataFilePath, Program().DatabasePassword);
    }();
    switch (result) {
    case data::CompactResult::Ok:
        window.通讯录列表框().Clear();
        skin::ShowMessage(u"压缩数据库成功!"_s);
        break;
    case data::CompactResult::NotReplaced:
        skin::ShowMessage(u"压缩数据库失败!请关闭所有正在使用该数据库的程序。"_s);
        break;
    case data::CompactResult::CannotSetUp:
        skin::ShowMessage(u"压缩数据库失败！无法在数据库所在的文件夹中写入临时文件。"_s);
        break;
    case data::CompactResult::Failed:
        // Nobody else holds it: the file itself cannot be read, and the list shows nothing
        // of it (the list's own complaint would only say the same again).
        window.通讯录列表框().Clear();
        skin::ShowMessage(
            u"压缩数据库失败！数据库文件是空的或已损坏，请在“备份”面板中用“恢复”从备份文件恢复。"_s);
        break;
    }
    if (connection.OpenAccess(Program().DataFilePath, Program().DatabasePassword)) {
        MainRecordset().Attach(connection);
        if (result != data::CompactResult::Failed)
            FillContactList(window);
    }
}

void ClearContacts(MainWindow& window)
{
    if (RefusedWhileSyncing())
        return;
    bool deviceOnly = false;
    if (SyncSetUp()) {
        const int answer = skin::AskChoice(
            u"将要删除所有的通讯录数据，是否继续？\n\n"
            "本机的通讯录与同步服务器相连：\n"
            "仅清空本机：服务器上的联系人保留，下次同步时回到本机；\n"
            "连同服务器：下次同步时从服务器和其他设备上也删除（同步前还会询问）。"_s,
            {u"仅清空本机"_s, u"连同服务器"_s, u"取消"_s}, 0);
        if (answer != 0 && answer != 1)
            return;
        deviceOnly = answer == 0;
    } else if (!skin::AskConfirm(u"将要删除所有的通讯录数据，是否继续？"_s)) {
        return;
    }
    bool cleared = false;
    {
        const tk::BusyCursor busy;
        AdoConnection& connection = MainConnection();
        // This device alone: the links go with the contacts, so the next pass finds the
        // server's cards new rather than deleted here.
        if (deviceOnly) {
            connection.BeginTrans();
            cleared = connection.Execute(u"delete from txlsj"_s) && ForgetSyncLinks(connection);
            if (cleared)
                cleared = connection.CommitTrans();
            else
                connection.RollbackTrans();
        } else {
            cleared = connection.Execute(u"delete from txlsj"_s);
        }
        AllContactsChanged();
    }
    if (cleared) {
        skin::ShowMessage(u"成功删除所有通讯录数据!"_s);
        window.通讯录列表框().Clear();
    } else {
        skin::ShowMessage(u"删除通讯录数据失败!"_s);
    }
}
