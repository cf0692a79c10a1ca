#pragma once

// The skin key is not stored as such: it is built at run time from a built-in constant of
// 88 upper-case hexadecimal digits by shuffling its halves and reading it in pairs.

#include <QByteArray>
#include <QByteArrayView>

namespace skin {

// The built-in material; the skin files that ship are enciphered under the key built from it.
extern const char SkinKeyMaterial[89];

// Builds the RC4 key from the material: halves swapped, halves interleaved, halves swapped
// again, then read in pairs of hexadecimal digits; a pair "00" gives nothing, the first zero
// byte (at the latest the pair past the end) ends the key. At most half the material's length.
QByteArray DeriveSkinKey(QByteArrayView material);

// The key built from SkinKeyMaterial.
QByteArray DeriveSkinKey();

} // namespace skin
