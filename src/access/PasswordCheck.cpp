#include "access/PasswordCheck.h"

#include "access/PasswordDigest.h"
#include "data/MainData.h"

using namespace Qt::StringLiterals;

bool PasswordMatches(const QString& password)
{
    AdoRecordset& rs = MainRecordset();
    rs.OpenSql(u"select * from mmsj"_s);
    rs.MoveFirst();
    const QString stored = rs.GetText(u"mm"_s);
    return !stored.isEmpty() && PasswordDigest(password) == stored;
}

bool StorePassword(const QString& password)
{
    // The digest is hexadecimal text made here, so nothing typed reaches the statement.
    return MainConnection().Execute(u"Update mmsj set mm='"_s + PasswordDigest(password) + u"'"_s);
}
