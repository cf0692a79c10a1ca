/*
 * Opens the contact database, writing a blank one first if the file is missing, and widens txlsj
 * when it has too few columns. Each step needs the one before: the recordset attaches to the
 * opened connection, the column count comes from the recordset, and the alter statements run on
 * the connection. A failed step shows its message and returns at once.
 */
#include "contacts/UpgradeSchema.h"

#include "base/ProgramState.h"
#include "base/UserMessages.h"
#include "contacts/BlankDatabase.h"
#include "contacts/Schema.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/MainData.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

UpgradeOutcome UpgradeSchema(AdoConnection& connection, AdoRecordset& recordset,
                             const QString& dataFilePath, const QString& password,
                             UserMessages& messages)
{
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
    recordset.OpenSql(u"select * from txlsj limit 1"_s);
    // A blank database has 47 columns, so one written just above fails this test, gets both
    // columns and ends at 49, reported as Upgraded.
    if (recordset.FieldCount() >= kCurrentContactColumnCount)
        return UpgradeOutcome::UpToDate;

    recordset.Close();
    const bool birthday = connection.Execute(u"alter table txlsj add srdate DATETIME"_s);
    const bool ageDate = connection.Execute(u"alter table txlsj add nldate varchar(15) NULL"_s);
    if (!birthday || !ageDate) {
        messages.ShowMessage(u"创建新字段失败！"_s);
        return UpgradeOutcome::AlterFailed;
    }
    return UpgradeOutcome::Upgraded;
}

UpgradeOutcome UpgradeSchema(UserMessages& messages)
{
    return UpgradeSchema(MainConnection(), MainRecordset(), Program().DataFilePath,
                         Program().DatabasePassword, messages);
}
