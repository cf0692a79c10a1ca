/*
 * Checks the conversion between Qt text and GBK bytes, and the test for whether a text survives
 * it. Encode replaces what GBK lacks, so Holds is what tells a caller beforehand that something
 * would be lost.
 */
#include "base/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, EncodesChineseAsTwoBytesAndAsciiAsOne)
{
    EXPECT_EQ(gbk::Encode(QStringLiteral("岚舟")), QByteArray("\xe1\xb0\xd6\xdb"));
    // Four ASCII characters at one byte each and one Chinese character at two make 6.
    EXPECT_EQ(gbk::ByteLength(QStringLiteral("Li 4号")), 6);
    EXPECT_EQ(gbk::ByteLength(QString()), 0);
}

TEST(Gbk, SkinSeparatorsHaveTheirFixedBytes)
{
    EXPECT_EQ(gbk::Encode(QStringLiteral("◆※")), QByteArray("\xa1\xf4\xa1\xf9"));
    EXPECT_EQ(gbk::Encode(QStringLiteral("◇※")), QByteArray("\xa1\xf3\xa1\xf9"));
}

TEST(Gbk, RoundTripsTextAndMarksWhatItCannotHold)
{
    const QString text = QStringLiteral("岚舟通讯录 3.03");
    EXPECT_EQ(gbk::Decode(gbk::Encode(text)), text);
    // The emoji is two UTF-16 units in the QString but gives a single question mark.
    EXPECT_EQ(gbk::Encode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
}

TEST(Gbk, HoldsOnlyWhatComesBackUnchanged)
{
    struct Case {
        QString text;
        bool held;
    };
    // A question mark in the encoded bytes does not by itself mean loss, so the rows include text
    // with a real one. Accented letters differ one by one: é and ü are held, while ä, ö, ñ and ß
    // are not.
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("907918"), true},
        {QStringLiteral("密码?"), true}, // a question mark of its own is kept
        {QStringLiteral("éü"), true},    // pinyin letters are in GBK
        {QStringLiteral("Ωё"), true},
        {QStringLiteral("pässwörd"), false},
        {QStringLiteral("señor"), false},
        {QStringLiteral("Straße"), false},
        {QStringLiteral("\U0001F600\U0001F600"), false},
        {QString(1, QChar(0xD800)), false}, // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(gbk::Holds(c.text), c.held) << c.text.toStdString();
}
