#include "skin/Rc4.h"
#include "skin/SkinKey.h"

#include <gtest/gtest.h>

namespace {

using skin::DeriveSkinKey;
using skin::Rc4Crypt;

TEST(Rc4, MatchesPublishedVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QByteArray cipher = Rc4Crypt(QByteArray(c.key), QByteArray(c.plain));
        EXPECT_EQ(cipher.toHex().toUpper(), QByteArray(c.cipherHex));
        EXPECT_EQ(Rc4Crypt(QByteArray(c.key), cipher), QByteArray(c.plain));
    }
}

TEST(Rc4, EmptyKeyKeepsTheIdentityStateAndOnlyXorsItsKeystream)
{
    // With S[k] = k: i=1 gives j=1 and S[2] = 2; i=2 swaps S[2], S[3] and gives S[5] = 5; ...
    const QByteArray keystream = Rc4Crypt(QByteArray(), QByteArray(8, '\0'));
    EXPECT_EQ(keystream, QByteArray::fromHex("0205070D0D171F28"));
    EXPECT_EQ(Rc4Crypt(QByteArray(), QByteArray("\x12\x34", 2)), QByteArray("\x10\x31", 2));
    EXPECT_TRUE(Rc4Crypt(QByteArray("Key"), QByteArray()).isEmpty());
}

TEST(SkinKey, FollowsTheShuffleOnSmallMaterials)
{
    // For 8 characters k1..k8: T = k5 k6 k7 k8 k1 k2 k3 k4, U = k5 k1 k6 k2 k7 k3 k8 k4,
    // V = k7 k3 k8 k4 k5 k1 k6 k2, read in pairs.
    struct Case {
        const char* material;
        QByteArray key;
    };
    const Case cases[] = {
        {"A1B2C3D4", QByteArray::fromHex("DB42CA31")}, // V = DB42CA31
        {"f00b700a", QByteArray::fromHex("AB7F")},     // V = 00ab7f00: "00" pairs give nothing
        {"2010404G", QByteArray("A")},                 // V = 41G04200: "G0" is a zero, the end
        {"", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        EXPECT_EQ(DeriveSkinKey(QByteArrayView(c.material)), c.key);
    }
}

TEST(SkinKey, BuiltInMaterialIs88HexDigitsAndGivesA44ByteKey)
{
    const QByteArray material(skin::SkinKeyMaterial);
    ASSERT_EQ(material.size(), 88);
    for (char c : material) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    }
    const QByteArray key = DeriveSkinKey();
    EXPECT_EQ(key.size(), 44);
    EXPECT_FALSE(key.contains('\0'));
}

} // namespace
