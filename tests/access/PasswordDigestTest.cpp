#include "access/PasswordDigest.h"
#include "access/Md5.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Md5, MatchesTheRfc1321TestSuite)
{
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5::HexDigest(QByteArray(c.input)), QByteArray(c.digest)) << c.input;
}

TEST(Md5, PaddingBoundaries)
{
    // 55, 56 and 64 bytes put the length into the last block, into an extra block, and
    // after a full block of message.
    const struct {
        int length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {64, "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5::HexDigest(QByteArray(c.length, 'a')), QByteArray(c.digest)) << c.length;
}

TEST(PasswordDigest, IsLowerCaseHexOfTheGbkBytes)
{
    EXPECT_EQ(PasswordDigest(u"907918"_s), u"3efd520c5c557c7604a5bf61dd56e7f5"_s);
    // Chinese text is digested as its GBK bytes (C3DC C2EB), not as UTF-8.
    EXPECT_EQ(PasswordDigest(u"密码"_s),
              QString::fromLatin1(md5::HexDigest(QByteArray("\xc3\xdc\xc2\xeb"))));
    EXPECT_NE(PasswordDigest(u"Abc"_s), PasswordDigest(u"abc"_s));
}
