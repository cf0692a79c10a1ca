#pragma once

// Text that arrives from other programs in whatever character set they wrote: a phone's
// vCard in GB2312, a mail program's CSV in GBK. The program's own GBK stays in base/Gbk.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace charset {

// The text of bytes in the named character set (as a vCard's CHARSET or a MIME header
// names it, any case); nothing when the name is unknown or the bytes are not valid in it.
// GB2312, GBK, CP936 and GB18030 all read as GB18030, which holds the others.
std::optional<QString> Decode(QByteArrayView bytes, QByteArrayView name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8, otherwise GB18030 (which takes every byte
// sequence a Chinese Windows program writes); invalid bytes become U+FFFD.
QString DecodeUtf8OrGb18030(QByteArrayView bytes);

} // namespace charset
