#include "store/UpgradeSchema.h"

#include "base/ProgramState.h"
#include "base/UserMessages.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/CellConvert.h"
#include "data/MainData.h"
#include "store/BlankDatabase.h"
#include "store/Schema.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString DamagedDatabaseMessage()
{
    return u"通讯录数据库已损坏！请在“备份”面板中用“恢复”从备份文件恢复。"_s;
}

namespace {

// "ok" from the quick check of the file behind `recordset`'s connection.
bool PassesQuickCheck(AdoRecordset& recordset)
{
    return recordset.OpenSql(u"pragma quick_check(1)"_s) && recordset.RecordCount() >= 1 &&
           recordset.GetText(0) == u"ok";
}

// Dates that are no dates: earlier versions stored an empty birthday as the text of an
// invalid date ("0-00-00 -1:-1:-1"), which every reader takes for no date but a workbook
// export carries as garbage. Such texts become NULL, once: user_version 1 records it (a
// compaction keeps it, a restored older backup lacks it and is mended in turn). Failures
// leave the rows as they were for the next start.
void MendStoredDates(AdoConnection& connection, AdoRecordset& recordset)
{
    if (!recordset.OpenSql(u"pragma user_version"_s) || recordset.RecordCount() < 1 ||
        recordset.GetInteger(0) >= 1)
        return;
    QVariantList ids[3];
    const QString columns[3] = {u"[srdate]"_s, u"[time]"_s, u"[time1]"_s};
    for (int c = 0; c < 3; ++c) {
        // SQLite's date() reads the stored form; what it cannot read, the program's own
        // reader (which takes a few more spellings) decides.
        if (!recordset.OpenSql(u"select 编号, "_s + columns[c] + u" from txlsj where typeof("_s +
                               columns[c] + u") = 'text' and date("_s + columns[c] +
                               u") is null"_s))
            return;
        for (int row = 0, rows = recordset.RecordCount(); row < rows; ++row, recordset.MoveNext())
            if (recordset.GetDate(1) == data::NoDate())
                ids[c].append(recordset.GetInteger(0));
    }
    recordset.Close();
    if (connection.BeginTrans() == 0)
        return;
    for (int c = 0; c < 3; ++c)
        for (const QVariant& id : ids[c])
            if (!connection.Execute(
                    u"update txlsj set "_s + columns[c] + u" = NULL where 编号 = ?"_s, {id})) {
                connection.RollbackTrans();
                return;
            }
    if (!connection.Execute(u"pragma user_version = 1"_s) || !connection.CommitTrans())
        connection.RollbackTrans();
}

} // namespace

UpgradeOutcome UpgradeSchema(AdoConnection& connection, AdoRecordset& recordset,
                             const QString& dataFilePath, const QString& password,
                             UserMessages& messages, bool checkLater)
{
    // A zero-length file holds nothing (a copy killed while creating it, a full disk): it is
    // missing, not an empty database that no password opens.
    const QFileInfo file(dataFilePath);
    if (file.isFile() && !file.isSymLink() && file.size() == 0)
        QFile::remove(dataFilePath);
    // A file that cannot be written shows up as the failed open below.
    if (!QFileInfo::exists(dataFilePath))
        WriteBlankDatabase(dataFilePath, password);

    if (!connection.OpenAccess(dataFilePath, password)) {
        messages.ShowMessage(u"连接数据库失败！"_s);
        return UpgradeOutcome::OpenFailed;
    }
    if (!recordset.Attach(connection)) {
        messages.ShowMessage(u"连接记录失败！"_s);
        return UpgradeOutcome::AttachFailed;
    }

    // Counting columns keeps the probe one row long whatever the table holds.
    const auto upToDate = [&recordset] {
        return recordset.OpenSql(u"select * from txlsj limit 1"_s) &&
               recordset.FieldCount() >= kCurrentContactColumnCount;
    };
    // A file that needs no upgrade may be checked later: the check reads every page of it.
    const bool checkedLater = checkLater && upToDate();

    // Damaged pages would otherwise read as missing rows: an empty list, saves that seem to
    // work. The user is told to restore a backup; the connection stays open for that.
    if (!checkedLater && !PassesQuickCheck(recordset)) {
        recordset.Close();
        messages.ShowMessage(DamagedDatabaseMessage());
        return UpgradeOutcome::Damaged;
    }

    // The sync's side tables come with every file; a read-only file that lacks them simply
    // cannot sync, which the sync reports, so a failure here is no upgrade failure.
    recordset.OpenSql(u"select count(*) from sqlite_master where name in ('tbsj', 'tbzt')"_s);
    const bool syncTables = recordset.RecordCount() > 0 && recordset.GetInteger(0) == 2;
    recordset.Close();
    if (!syncTables)
        connection.Execute(SyncTableStatements().join(u"; "_s));
    // The kept card came later than the tables.
    if (recordset.OpenSql(u"pragma table_info(tbsj)"_s)) {
        const int columns = recordset.RecordCount();
        bool kept = false;
        for (int row = 0; row < columns; ++row, recordset.MoveNext())
            kept = kept || recordset.GetText(1) == u"mp";
        recordset.Close();
        if (!kept && columns > 0)
            connection.Execute(KeptCardColumnStatement());
    }
    recordset.Close();

    if (checkedLater || upToDate()) {
        MendStoredDates(connection, recordset);
        return UpgradeOutcome::UpToDate;
    }

    recordset.Close();
    const bool birthday = connection.Execute(u"alter table txlsj add srdate DATETIME"_s);
    const bool ageDate = connection.Execute(u"alter table txlsj add nldate varchar(15) NULL"_s);
    if (!birthday || !ageDate) {
        messages.ShowMessage(u"创建新字段失败！"_s);
        return UpgradeOutcome::AlterFailed;
    }
    MendStoredDates(connection, recordset);
    return UpgradeOutcome::Upgraded;
}

UpgradeOutcome UpgradeSchema(UserMessages& messages, bool checkLater)
{
    return UpgradeSchema(MainConnection(), MainRecordset(), Program().DataFilePath,
                         Program().DatabasePassword, messages, checkLater);
}

bool CheckForDamage(const QString& dataFilePath, const QString& password, UserMessages& messages)
{
    AdoConnection connection;
    AdoRecordset recordset;
    if (!connection.OpenAccess(dataFilePath, password) || !recordset.Attach(connection))
        return true;
    if (PassesQuickCheck(recordset))
        return true;
    recordset.Close();
    connection.Close();
    messages.ShowMessage(DamagedDatabaseMessage());
    return false;
}
