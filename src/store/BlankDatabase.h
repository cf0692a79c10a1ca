#pragma once

#include <QString>

// Writes a blank contact database keyed with `password` at `path`, which must not exist
// yet: the tables of BlankDatabaseStatements() and the one mmsj row holding the digest of
// the initial login password. The file is built beside `path` under a temporary name and
// renamed into place, so a failure leaves no partial file. 1 on success.
bool WriteBlankDatabase(const QString& path, const QString& password);
