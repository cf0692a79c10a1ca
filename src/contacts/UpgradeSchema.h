#pragma once

#include <QString>

class AdoConnection;
class AdoRecordset;
class UserMessages;

enum class UpgradeOutcome {
    UpToDate,     // txlsj already had 48 columns or more
    Upgraded,     // srdate and nldate were added
    OpenFailed,   // "连接数据库失败！" was shown
    AttachFailed, // "连接记录失败！" was shown
    AlterFailed,  // "创建新字段失败！" was shown
    Damaged,      // the file fails its check: DamagedDatabaseMessage() was shown
};

// Tells the user the database file is damaged and points to restoring a backup.
QString DamagedDatabaseMessage();

// Brings the contact database at `dataFilePath` up to date and leaves `connection` open on
// it, with `recordset` attached: writes a blank database there when no file (or a zero-length
// one) exists, opens it with `password`, checks it for damage, and adds the columns srdate
// and nldate to a txlsj of fewer than 48 columns. Each failure shows its message and ends
// the operation.
UpgradeOutcome UpgradeSchema(AdoConnection& connection, AdoRecordset& recordset,
                             const QString& dataFilePath, const QString& password,
                             UserMessages& messages);

// The same for Program().DataFilePath and Program().DatabasePassword over MainConnection()
// and MainRecordset().
UpgradeOutcome UpgradeSchema(UserMessages& messages);
