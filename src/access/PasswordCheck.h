#pragma once

// The login password as the contact database keeps it: table mmsj holds the digest of the
// current password in its one row.

#include <QString>

enum class PasswordCheck {
    Matches,
    Wrong,      // mmsj was read; an empty table or digest matches nothing
    Unreadable, // mmsj could not be read: the database is closed or damaged
};

// Compares the digest of `password` with the stored digest exactly.
PasswordCheck CheckPassword(const QString& password);

// True when CheckPassword gives Matches.
bool PasswordMatches(const QString& password);

// What a login shows when the password did not open the book: a wrong password, or, when
// the database cannot be read, "连接数据库失败！", so the user is not told to retype a
// password that was right.
QString LoginRefusalMessage(PasswordCheck result);

// Replaces the stored digest by that of `password`; true when the statement ran.
bool StorePassword(const QString& password);
