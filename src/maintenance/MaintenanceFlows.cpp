/*
 * Carries out the four operations on the whole contact database: copying it out, replacing it,
 * compacting it and emptying it. AttachMaintenance ties the panel's signals to them, and they
 * share the main connection and the path and password in Program(). Each slow step sits in a scope
 * of its own, so the busy cursor is gone before a message window opens. Restoring and compacting
 * close the connection before the file is replaced or rewritten, and have it reopened before the
 * list is filled.
 */
#include "maintenance/MaintenanceFlows.h"

#include "base/Gbk.h"
#include "base/ProgramState.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactList.h"
#include "contacts/MainWindow.h"
#include "contacts/Schema.h"
#include "contacts/UpgradeSchema.h"
#include "data/MainData.h"
#include "maintenance/DatabaseCopy.h"
#include "maintenance/MaintenancePanel.h"
#include "skin/MessageBoxes.h"
#include "skin/WindowUserMessages.h"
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
            // The candidate is read into memory whole. The bytes checked here are the ones written
            // below, whatever happens to the chosen file in between.
            restored = ReadRestoreCandidate(dialog.fileName, DatabaseKey(),
                                            BlankContactColumnNames(), error);
        }
        if (!restored) {
            skin::AskConfirm(u"恢复通讯录数据库失败!"_s);
        } else {
            // From here on the connection is closed whether or not the replacement works, so both
            // outcomes have to run through UpgradeSchema below.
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
            FillContactList(window);
        }
    }
    dialog.fileName.clear();
}

void CompactContacts(MainWindow& window)
{
    if (!skin::AskConfirm(u"是否真的要压缩通讯录数据库？"_s))
        return;
    AdoConnection& connection = MainConnection();
    connection.Close();
    const data::CompactResult result = [&connection] {
        const tk::BusyCursor busy;
        return connection.CompactDatabase(Program().DataFilePath, Program().DatabasePassword);
    }();
    if (result == data::CompactResult::Ok) {
        window.通讯录列表框().Clear();
        skin::ShowMessage(u"压缩数据库成功!"_s);
    } else {
        skin::ShowMessage(u"压缩数据库失败!请关闭所有正在使用该数据库的程序。"_s);
    }
    // Tried after a failed compaction too, because the connection was closed above. If it cannot
    // be opened, the list stays as the branches above left it: empty after a success, with its old
    // rows after a failure.
    if (connection.OpenAccess(Program().DataFilePath, Program().DatabasePassword)) {
        MainRecordset().Attach(connection);
        FillContactList(window);
    }
}

void ClearContacts(MainWindow& window)
{
    if (!skin::AskConfirm(u"将要删除所有的通讯录数据，是否继续？"_s))
        return;
    bool cleared = false;
    {
        const tk::BusyCursor busy;
        cleared = MainConnection().Execute(u"delete from txlsj"_s);
        // Called whatever Execute returned, and before any message window opens.
        AllContactsChanged();
    }
    if (cleared) {
        skin::ShowMessage(u"成功删除所有通讯录数据!"_s);
        window.通讯录列表框().Clear();
    } else {
        skin::ShowMessage(u"删除通讯录数据失败!"_s);
    }
}
