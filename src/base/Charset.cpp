#include "base/Charset.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace charset {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The result is upper case, which the comparisons in Decode rely on: " gbk " gives GB18030 and
// "utf-8" gives UTF-8. Other names pass through for ICU to look up.
QByteArray IcuName(QByteArrayView name)
{
    const QByteArray upper = name.trimmed().toByteArray().toUpper();
    if (upper == "GB2312" || upper == "GBK" || upper == "CP936" || upper == "GB_2312-80" ||
        upper == "EUC-CN" || upper == "X-GBK" || upper == "GB18030" || upper == "WINDOWS-936")
        return "GB18030";
    return upper;
}

// Decodes with ICU; strict refuses invalid bytes, lenient gives U+FFFD for them.
std::optional<QString> IcuDecode(QByteArrayView bytes, const QByteArray& name, bool strict)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name.constData(), &status));
    if (U_FAILURE(status) || !c)
        return std::nullopt;
    if (strict) {
        status = U_ZERO_ERROR;
        // A new ICU converter substitutes U+FFFD for bad bytes; this callback makes it stop with
        // an error instead.
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    if (bytes.isEmpty())
        return QString();
    // Every input byte gives at most two UTF-16 units.
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()),
                                    static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.truncate(n);
    return out;
}

} // namespace

namespace {

// The length of the well-formed UTF-8 sequence at i (no overlong forms, no surrogates);
// 0 when there is none there.
qsizetype Utf8SequenceAt(const unsigned char* p, qsizetype size, qsizetype i, char32_t& code)
{
    const unsigned char b = p[i];
    if (b < 0x80) {
        code = b;
        return 1;
    }
    int extra = 0;
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        min = 0x80;
        code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        min = 0x800;
        code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        min = 0x10000;
        code = b & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= size)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Where a bad sequence at i ends: its first byte and the continuation bytes after it, which
// make one U+FFFD.
qsizetype AfterBadSequence(const unsigned char* p, qsizetype size, qsizetype i)
{
    ++i;
    while (i < size && (p[i] & 0xC0) == 0x80)
        ++i;
    return i;
}

struct Utf8Count {
    qsizetype multibyte = 0; // well-formed sequences of two bytes or more
    qsizetype bad = 0;       // sequences that are none
};

Utf8Count CountUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    Utf8Count count;
    char32_t code = 0;
    for (qsizetype i = 0; i < size;) {
        if (const qsizetype n = Utf8SequenceAt(p, size, i, code)) {
            count.multibyte += n > 1 ? 1 : 0;
            i += n;
        } else {
            ++count.bad;
            i = AfterBadSequence(p, size, i);
        }
    }
    return count;
}

QString LenientUtf8(QByteArrayView bytes, int& replaced)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    char32_t code = 0;
    for (qsizetype i = 0; i < size;) {
        if (const qsizetype n = Utf8SequenceAt(p, size, i, code)) {
            if (code > 0xFFFF) {
                out.append(QChar::highSurrogate(code));
                out.append(QChar::lowSurrogate(code));
            } else {
                out.append(QChar(char16_t(code)));
            }
            i += n;
        } else {
            out.append(QChar::ReplacementCharacter);
            ++replaced;
            i = AfterBadSequence(p, size, i);
        }
    }
    return out;
}

} // namespace

QString Utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> Utf16FileText(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (!(b0 == 0xFF && b1 == 0xFE) && !(b0 == 0xFE && b1 == 0xFF))
        return std::nullopt;
    QStringDecoder decoder(b0 == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(decoder.decode(bytes.sliced(2)));
}

bool IsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    char32_t code = 0;
    for (qsizetype i = 0; i < size;) {
        const qsizetype n = Utf8SequenceAt(p, size, i, code);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::optional<QString> Decode(QByteArrayView bytes, QByteArrayView name)
{
    const QByteArray icu = IcuName(name);
    if (icu == "UTF-8" || icu == "UTF8") {
        if (!IsUtf8(bytes))
            return std::nullopt;
        return QString::fromUtf8(bytes);
    }
    if (icu == "US-ASCII" || icu == "ASCII") {
        // fromLatin1 would accept high bytes as accented letters, so they are ruled out first.
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        return QString::fromLatin1(bytes);
    }
    return IcuDecode(bytes, icu, true);
}

QString DecodeUtf8OrGb18030(QByteArrayView bytes)
{
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes);
    if (std::optional<QString> text = IcuDecode(bytes, "GB18030", false))
        return *text;
    // Reached only when ICU gives no text at all, for instance when the converter cannot be
    // opened.
    return QString::fromUtf8(bytes);
}

FileEncoding::FileEncoding(QByteArrayView whole, bool markedUtf8)
{
    if (markedUtf8)
        return;
    // Text in GBK read as UTF-8 has about ten bad sequences for each good one; UTF-8 text
    // with damage has few bad ones among many good ones.
    const Utf8Count count = CountUtf8(whole);
    mostlyUtf8_ = count.multibyte >= 4 * count.bad;
}

QString FileEncoding::Decode(QByteArrayView part, int& replaced) const
{
    if (IsUtf8(part))
        return Utf8Text(part);
    if (mostlyUtf8_) {
        // A part with more than twice as many bad UTF-8 sequences as good ones (GBK bytes
        // make a good one now and then), which is valid GB18030, was written so; a stray
        // byte among UTF-8 text was not.
        const Utf8Count count = CountUtf8(part);
        if (count.bad >= 2 && count.bad > 2 * count.multibyte)
            if (std::optional<QString> text = IcuDecode(part, "GB18030", true))
                return *text;
        return LenientUtf8(part, replaced);
    }
    if (std::optional<QString> text = IcuDecode(part, "GB18030", false)) {
        replaced += int(text->count(QChar::ReplacementCharacter));
        return *text;
    }
    return LenientUtf8(part, replaced);
}

} // namespace charset
