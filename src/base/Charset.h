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

// Valid UTF-8 as text, a byte order mark at its start kept as the character it is: the
// bytes are a part of a file (a value, a line), not its beginning.
QString Utf8Text(QByteArrayView bytes);

// The text of a whole file that begins with a UTF-16 byte order mark (either byte order),
// the mark left out; nothing for a file without one. A trailing odd byte is left out, a
// surrogate without its partner kept as it is: each reader decides what becomes of it.
std::optional<QString> Utf16FileText(QByteArrayView bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8, otherwise GB18030 (which takes every byte
// sequence a Chinese Windows program writes); invalid bytes become U+FFFD.
QString DecodeUtf8OrGb18030(QByteArrayView bytes);

// How the parts of one file that name no character set read, judged once on the whole
// file: a file that is overwhelmingly UTF-8 stays UTF-8 where a part holds a bad sequence,
// so one damaged byte does not turn the rest of a part into other characters. A part that
// is no UTF-8 at all and reads as GB18030 (a row a Chinese Windows program added to a UTF-8
// file) is still read so; any other file keeps the rule of DecodeUtf8OrGb18030.
class FileEncoding final {
public:
    // A file that says it is UTF-8 (its byte order mark) is taken at its word.
    explicit FileEncoding(QByteArrayView whole, bool markedUtf8 = false);

    // The text of a part of the file (a line, a value); each byte sequence that is valid in
    // neither reading becomes one U+FFFD, counted in `replaced`.
    QString Decode(QByteArrayView part, int& replaced) const;

private:
    bool mostlyUtf8_ = true;
};

} // namespace charset
