#pragma once

#include <QByteArray>
#include <QString>

namespace data {

enum class CompactResult {
    Ok = 0,
    CannotSetUp = 1, // no temporary file or engine
    Failed = 2,      // missing or empty file, wrong key, damaged file: nothing changed
    NotReplaced = 3, // the file is locked or in use, or the rename failed
};

// Rewrites a database file without its free pages. The compacted copy is exported into a
// temporary file in the same folder (same key, same rows, same schema) and renamed over
// the original in one step, so at every moment the path holds a complete database.
// While it works it holds a write lock on the original, so nobody can change it meanwhile.
// A link is followed: the file it names is compacted. A file that another connection of this
// process or another process holds open is left alone (CompactResult::NotReplaced).
CompactResult CompactDatabaseFile(const QString& path, const QByteArray& key, QString& error);

} // namespace data
