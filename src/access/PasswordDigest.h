#pragma once

#include <QString>

// The stored form of a login password: the MD5 digest of its GBK bytes as 32 lower-case
// hexadecimal digits. Digests are compared as exact text.
QString PasswordDigest(const QString& password);

// True when GBK holds every character of the password. Elsewhere the digest would be taken
// with "?" in place of the others, and question marks would open the book; a new password
// must pass this, while a login keeps the rule so that digests stored so far stay valid.
bool DigestKeepsEveryCharacter(const QString& password);
