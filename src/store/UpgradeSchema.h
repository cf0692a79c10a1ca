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
// the operation. Once per file, date columns holding a text that is no date (an earlier
// version's empty birthday, "0-00-00 -1:-1:-1") become NULL.
//
// With `checkLater` a file that is already up to date is not checked here (UpToDate): the
// caller runs CheckForDamage once the program has shown itself. A file that needs the
// upgrade, or whose columns cannot be read, is checked first as always.
UpgradeOutcome UpgradeSchema(AdoConnection& connection, AdoRecordset& recordset,
                             const QString& dataFilePath, const QString& password,
                             UserMessages& messages, bool checkLater = false);

// The same for Program().DataFilePath and Program().DatabasePassword over MainConnection()
// and MainRecordset().
UpgradeOutcome UpgradeSchema(UserMessages& messages, bool checkLater = false);

// The damage check on a connection of its own, so the pages it reads (the whole file) leave
// memory with it instead of staying in the main connection's cache. Shows
// DamagedDatabaseMessage() and gives false when the file fails the check; a file that cannot
// be opened for it counts as not checked (true).
bool CheckForDamage(const QString& dataFilePath, const QString& password, UserMessages& messages);
