/*
 * Turns bytes of a named or unknown character set into a QString. Decode first settles the
 * converter name, handles UTF-8 and ASCII itself and passes the rest to ICU in strict mode, where
 * bad bytes give no result. DecodeUtf8OrGb18030 has no name to go by, so it tests for UTF-8 and
 * falls back to lenient GB18030. Both call IsUtf8 first, because QString::fromUtf8 replaces bad
 * bytes instead of reporting them.
 */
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

bool IsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form.
        unsigned min = 0;
        unsigned code = 0;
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
            return false;
        }
        // The last continuation byte sits at i + extra, so a lone 0xC3 at the end of the input is
        // refused before any read past it.
        if (i + extra >= size)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0 80 decodes to 0xD800,
        // a surrogate.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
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

} // namespace charset
