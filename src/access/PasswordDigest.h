#pragma once

#include <QString>

// The stored form of a login password: the MD5 digest of its GBK bytes as 32 lower-case
// hexadecimal digits. Digests are compared as exact text.
QString PasswordDigest(const QString& password);
