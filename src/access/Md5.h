#pragma once

#include <QByteArray>

namespace md5 {

// The 16-byte MD5 digest (RFC 1321) of the bytes.
QByteArray Digest(const QByteArray& bytes);

// The digest as 32 lower-case hexadecimal digits, byte by byte, high digit first.
QByteArray HexDigest(const QByteArray& bytes);

} // namespace md5
