/*
 * Converts between QString and GBK bytes through ICU, opening a new converter for each conversion,
 * so calls share no state. Holds and ByteLength are built on Encode and Decode and therefore
 * follow the same substitution rules, at the price of full conversions.
 */
#include "base/Gbk.h"

#include <unicode/ucnv.h>

#include <memory>

namespace gbk {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Null when ICU cannot supply the table; Encode and Decode then fall back to Latin-1.
Converter OpenGbk()
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU's "GBK" is Windows code page 936, the table the profile functions used.
    Converter c(ucnv_open("GBK", &status));
    if (U_FAILURE(status))
        return nullptr;
    return c;
}

} // namespace

QByteArray Encode(const QString& text)
{
    if (text.isEmpty())
        return {};
    Converter c = OpenGbk();
    if (!c)
        return text.toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    // ICU functions return at once when status already holds an error, so a failed
    // ucnv_setSubstChars must not block the conversion.
    status = U_ZERO_ERROR;
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    // Sized for the worst case so one pass is enough; the truncate below cuts it to the bytes
    // written.
    QByteArray out(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(c.get())),
                   Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()), src,
                                      static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

QString Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    Converter c = OpenGbk();
    if (!c)
        return QString::fromLatin1(bytes);
    UErrorCode status = U_ZERO_ERROR;
    QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()),
                                    static_cast<int32_t>(out.size()), bytes.constData(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

// A real '?' comes back unchanged and passes, while an emoji comes back as '?' and fails.
bool Holds(const QString& text)
{
    // A round trip: whatever Encode had to replace does not come back.
    return Decode(Encode(text)) == text;
}

// A character GBK cannot hold counts 1, the length of its '?'.
int ByteLength(const QString& text)
{
    return static_cast<int>(Encode(text).size());
}

} // namespace gbk
