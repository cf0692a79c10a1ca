#pragma once

// The file work behind backup and restore. The database file is only ever read while a
// read transaction keeps every writer out, so the bytes taken are one consistent state,
// and a file is only ever written through a temporary file that replaces it in one rename.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Copies the database at `databasePath` to `backupPath`, replacing what is there, as a file
// only this user may read (0600). A file that the key does not open (damaged, another key)
// is still copied byte for byte.
bool BackUpDatabase(const QString& databasePath, const QByteArray& key, const QString& backupPath,
                    QString& error);

// The bytes of a file that may replace the contact database: it must open with `key`, pass
// SQLite's quick check, hold the table txlsj with each of `contactColumns` and a row in
// mmsj, without which no login would open it again. Nothing otherwise.
std::optional<QByteArray> ReadRestoreCandidate(const QString& candidatePath, const QByteArray& key,
                                               const QStringList& contactColumns, QString& error);

// Replaces the database file (the file a link names, not the link) with `bytes`. On
// failure the old file is untouched. Every connection to it must be closed first.
bool ReplaceDatabaseFile(const QString& databasePath, const QByteArray& bytes, QString& error);
