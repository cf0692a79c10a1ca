#include "index/PhoneDigits.h"

#include <QString>

#include <array>

namespace {

// Fewer typed digits find numbers by chance; the search finds them written as typed anyway.
constexpr std::size_t kFewestDigits = 3;
// Numbers up to this many bytes are matched without an allocation.
constexpr std::size_t kShortPhone = 64;

constexpr bool PassedOver(char16_t c)
{
    return c == u' ' || c == u'-' || c == u'(' || c == u')' || c == u'.' || c == u'+';
}

// DigitsMatch for a text too long for its buffer.
bool LongDigitsMatch(std::string_view phone, std::string_view digits)
{
    std::string plain;
    for (const char c : phone)
        if (!PassedOver(static_cast<unsigned char>(c)))
            plain += c;
    return plain.find(digits) != std::string::npos;
}

} // namespace

std::string TypedPhoneDigits(QStringView typed)
{
    std::string digits;
    for (const QChar ch : typed) {
        char16_t c = ch.unicode();
        if (c >= u'０' && c <= u'９')
            c = static_cast<char16_t>(c - u'０' + u'0');
        if (c >= u'0' && c <= u'9')
            digits += static_cast<char>(c);
        else if (!PassedOver(c))
            return std::string();
    }
    if (digits.size() < kFewestDigits)
        digits.clear();
    return digits;
}

bool DigitsMatch(std::string_view phone, std::string_view digits)
{
    if (digits.empty())
        return false;
    if (phone.size() > kShortPhone)
        return LongDigitsMatch(phone, digits);
    // The number without the signs passed over, on the stack; without a branch per byte, as
    // this runs over every number of the book at each key.
    static constexpr auto kKept = [] {
        std::array<unsigned char, 256> kept{};
        for (int c = 0; c < 256; ++c)
            kept[static_cast<std::size_t>(c)] = PassedOver(static_cast<char16_t>(c)) ? 0 : 1;
        return kept;
    }();
    char buffer[kShortPhone];
    std::size_t length = 0;
    for (const char c : phone) {
        buffer[length] = c;
        length += kKept[static_cast<unsigned char>(c)];
    }
    return std::string_view(buffer, length).find(digits) != std::string_view::npos;
}

bool DigitsMatch(QStringView phone, QStringView typed)
{
    const QByteArray text = phone.toUtf8();
    return DigitsMatch(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                       TypedPhoneDigits(typed));
}
