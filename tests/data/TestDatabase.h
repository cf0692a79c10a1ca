#pragma once

// Creating encrypted database files for the tests, with the raw SQLCipher API so that
// the code under test is not used to prepare its own fixtures.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace testdb {

// Creates (or overwrites) a database keyed with the GBK bytes of the password (no key for
// an empty one), runs the statements and closes it. Gives false when any fails.
bool Create(const QString& path, const QString& password, const QStringList& statements);

// An open raw connection with the zh collation, for holding locks and checking files.
sqlite3* OpenRaw(const QString& path, const QString& password);

QByteArray FileBytes(const QString& path);
QStringList FolderEntries(const QString& folder);

} // namespace testdb
