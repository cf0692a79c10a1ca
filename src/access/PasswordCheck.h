#pragma once

// The login password as the contact database keeps it: table mmsj holds the digest of the
// current password in its one row.

#include <QString>

// True when the digest of `password` equals the stored digest exactly. An empty or
// unreadable mmsj matches nothing.
bool PasswordMatches(const QString& password);

// Replaces the stored digest by that of `password`; true when the statement ran.
bool StorePassword(const QString& password);
