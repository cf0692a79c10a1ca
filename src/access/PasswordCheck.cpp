/*
 * Compares a typed password with the digest in mmsj and replaces that digest. Both paths hash
 * through PasswordDigest, so a change there makes digests already stored stop matching.
 */
#include "access/PasswordCheck.h"

#include "access/PasswordDigest.h"
#include "data/MainData.h"

using namespace Qt::StringLiterals;

PasswordCheck CheckPassword(const QString& password)
{
    AdoRecordset& rs = MainRecordset();
    if (!rs.OpenSql(u"select * from mmsj"_s))
        return PasswordCheck::Unreadable;
    rs.MoveFirst();
    const QString stored = rs.GetText(u"mm"_s);
    return !stored.isEmpty() && PasswordDigest(password) == stored ? PasswordCheck::Matches
                                                                   : PasswordCheck::Wrong;
}

bool PasswordMatches(const QString& password)
{
    // Unreadable gives false here just as Wrong does; a caller that has to tell them apart needs
    // CheckPassword.
    return CheckPassword(password) == PasswordCheck::Matches;
}

QString LoginRefusalMessage(PasswordCheck result)
{
    return result == PasswordCheck::Unreadable ? u"连接数据库失败！"_s
                                               : u"密码错误，请重新输入！初始密码：907918"_s;
}

// Without a where clause the update reaches each row, which suits a table of one row.
bool StorePassword(const QString& password)
{
    // The digest is hexadecimal text made here, so nothing typed reaches the statement.
    return MainConnection().Execute(u"Update mmsj set mm='"_s + PasswordDigest(password) + u"'"_s);
}
