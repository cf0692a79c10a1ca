#include "skin/SkinKey.h"

namespace skin {

const char SkinKeyMaterial[89] = "BAF209A180213A785847E609BF49911FBBBF7ACE006E312B"
                                 "E7E614D6A262E423613693F24B4B1A9D95283E73";

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0; // anything else, the missing character past the end included
}

} // namespace

QByteArray DeriveSkinKey(QByteArrayView material)
{
    const qsizetype length = material.size();
    const qsizetype half = length / 2;

    // Halves swapped.
    QByteArray t = material.sliced(half).toByteArray();
    t.append(material.first(half));
    // Halves interleaved character by character.
    QByteArray u;
    u.reserve(length);
    for (qsizetype k = 0; k < half; ++k) {
        u += t[k];
        u += t[half + k];
    }
    // Halves swapped again.
    QByteArray v = u.sliced(half);
    v.append(u.first(half));

    QByteArray key;
    // One pair past the end, whose missing characters count as 0, ends the key.
    for (qsizetype p = 0; p <= v.size(); p += 2) {
        const char first = p < v.size() ? v[p] : '\0';
        const char second = p + 1 < v.size() ? v[p + 1] : '\0';
        if (first == '0' && second == '0') {
            continue;
        }
        const int value = 16 * HexDigit(first) + HexDigit(second);
        if (value == 0) {
            break; // the key is read as a zero-terminated text
        }
        key += static_cast<char>(value);
    }
    return key;
}

QByteArray DeriveSkinKey()
{
    return DeriveSkinKey(QByteArrayView(SkinKeyMaterial, sizeof SkinKeyMaterial - 1));
}

} // namespace skin
