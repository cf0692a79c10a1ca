// Text in the character sets other programs write.
#include "base/Charset.h"

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Charset, Utf8Check)
{
    // Each rejected row breaks a different rule, so a check of lead bytes alone would not pass;
    // empty input counts as UTF-8.
    const struct {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xE5\xBC\xA0\xF0\x9F\x98\x80", true}, // 张 and an emoji
        {"\xD5\xC5", false},                    // 张 in GBK
        {"\xE5\xBC", false},                    // cut short
        {"\xC0\x80", false},                    // overlong
        {"\xED\xA0\x80", false},                // a surrogate
        {"\xF4\x90\x80\x80", false},            // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(charset::IsUtf8(c.bytes), c.utf8) << c.bytes.toHex().toStdString();
}

// Only a UTF-16 byte order mark makes a file UTF-16; the text keeps what it holds.
TEST(Charset, Utf16FileText)
{
    // An unpaired high surrogate is not valid UTF-16, yet it has to come through unchanged instead
    // of turning into U+FFFD.
    const QString lone = QString(QChar(0xD800)) + u'a';
    // Rows with zero bytes give their length, since a QByteArray made from a plain literal stops
    // at the first zero. In the first row 20 5F is read as U+5F20, and 3D D8 00 DE as the pair
    // D83D DE00, which is U+1F600. The mark alone gives empty text, which differs from nullopt,
    // the answer for bytes that are not UTF-16.
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"little-endian", QByteArray("\xFF\xFE\x20\x5F\x09\x4E\x3D\xD8\x00\xDE", 10),
         u"张三\U0001F600"_s},
        {"big-endian", QByteArray("\xFE\xFF\x5F\x20\x00\x41", 6), u"张A"_s},
        {"the mark alone", "\xFF\xFE", u""_s},
        {"an odd last byte", QByteArray("\xFF\xFE\x41\x00\x42", 5), u"A"_s}, // left out
        {"a surrogate without its partner", QByteArray("\xFF\xFE\x00\xD8\x61\x00", 6), lone},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "abc",
         std::nullopt},
        {"no mark", QByteArray("\x41\x00\x42\x00", 4), std::nullopt},
        {"one byte", "\xFF", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charset::Utf16FileText(c.bytes), c.text) << c.what;
}

TEST(Charset, NamedCharacterSets)
{
    EXPECT_EQ(charset::Decode("\xD5\xC5\xC8\xFD", "gb2312"), u"张三"_s);
    EXPECT_EQ(charset::Decode("\xD5\xC5\xC8\xFD", "GBK"), u"张三"_s);
    // A four-byte sequence, for a character beyond U+FFFF.
    EXPECT_EQ(charset::Decode("\x95\x32\x82\x36", "GB18030"), u"𠀀"_s);
    EXPECT_EQ(charset::Decode("caf\xC3\xA9", "utf-8"), u"café"_s);
    EXPECT_EQ(charset::Decode("caf\xE9", "ISO-8859-1"), u"café"_s);
    // Bytes that do not fit the named set give no text at all, not text with replacement
    // characters.
    EXPECT_EQ(charset::Decode("\xD5\xC5", "UTF-8"), std::nullopt);
    // A lead byte with no trail byte after it.
    EXPECT_EQ(charset::Decode("\x81", "GBK"), std::nullopt);
    EXPECT_EQ(charset::Decode("abc", "no-such-charset"), std::nullopt);
}

TEST(Charset, Utf8OrGb18030)
{
    EXPECT_EQ(charset::DecodeUtf8OrGb18030("\xE5\xBC\xA0"), u"张"_s);
    EXPECT_EQ(charset::DecodeUtf8OrGb18030("\xD5\xC5"), u"张"_s);
    // Neither reading fits, but this function still returns text: the stray byte becomes U+FFFD
    // and the "a" is kept.
    EXPECT_EQ(charset::DecodeUtf8OrGb18030("a\x81"), u"a\uFFFD"_s);
}

} // namespace
