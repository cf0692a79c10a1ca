/*
 * Hashes the GBK bytes of the password, not its UTF-16 text, so the encoding is part of the stored
 * format.
 */
#include "access/PasswordDigest.h"

#include "access/Md5.h"
#include "base/Gbk.h"

QString PasswordDigest(const QString& password)
{
    return QString::fromLatin1(md5::HexDigest(gbk::Encode(password)));
}

bool DigestKeepsEveryCharacter(const QString& password)
{
    return gbk::Holds(password);
}
