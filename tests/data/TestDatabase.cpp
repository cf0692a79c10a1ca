/*
 * Prepares and inspects database files for the tests through the raw SQLCipher calls. Create()
 * builds on OpenRaw(), which opens, keys and adds the collation, then runs the statements and
 * closes.
 */
#include "TestDatabase.h"

#include "base/Gbk.h"
#include "data/ZhCollation.h"

#define SQLITE_HAS_CODEC
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>

namespace testdb {

sqlite3* OpenRaw(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The key must be set before any statement touches the file. On success the caller owns the
    // handle and must close it.
    const QByteArray key = gbk::Encode(password);
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    data::RegisterZhCollation(db);
    return db;
}

bool Create(const QString& path, const QString& password, const QStringList& statements)
{
    // An old file would make the create statements fail or keep its former key.
    QFile::remove(path);
    sqlite3* db = OpenRaw(path, password);
    if (db == nullptr)
        return false;
    bool ok = true;
    for (const QString& statement : statements) {
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            ok = false;
            break;
        }
    }
    sqlite3_close(db);
    return ok;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace testdb
