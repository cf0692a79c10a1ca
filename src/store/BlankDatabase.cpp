#include "store/BlankDatabase.h"

#include "access/PasswordDigest.h"
#include "data/AdoConnection.h"
#include "store/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

bool BuildSchema(const QString& path, const QString& password)
{
    // A fresh connection, so the collations and keying are the data layer's own; an empty
    // file opens with any key and takes this one with the first write.
    AdoConnection connection;
    if (!connection.OpenAccess(path, password))
        return false;
    bool ok = connection.BeginTrans() > 0;
    for (const QString& statement : BlankDatabaseStatements()) {
        if (ok)
            ok = connection.Execute(statement);
    }
    if (ok)
        ok = connection.Execute(u"insert into mmsj (mm) values (?)"_s,
                                {PasswordDigest(InitialLoginPassword())});
    ok = ok ? connection.CommitTrans() : (connection.RollbackTrans(), false);
    return connection.Close() && ok;
}

} // namespace

bool WriteBlankDatabase(const QString& path, const QString& password)
{
    if (QFileInfo::exists(path))
        return false;
    // A name of its own, so a start after a crash can tell it from the user's files.
    QTemporaryFile scratch(path + u".blank-XXXXXX"_s);
    if (!scratch.open())
        return false;
    scratch.close();
    if (!BuildSchema(scratch.fileName(), password))
        return false; // the temporary file removes itself
    // Never replaces a file that appeared meanwhile.
    if (!QFile::rename(scratch.fileName(), path))
        return false;
    scratch.setAutoRemove(false);
    return true;
}
