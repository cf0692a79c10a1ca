#pragma once

// RC4 as published: the key schedule over a 256-byte state with the key bytes repeated,
// then the keystream XORed byte by byte. Skin files are one RC4 ciphertext, so the same
// call enciphers and deciphers.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace skin {

class Rc4 final {
public:
    // An empty key runs no key schedule: the state stays the identity permutation.
    explicit Rc4(QByteArrayView key);

    // The next keystream byte.
    std::uint8_t Next();

    // XORs the data with the next data.size() keystream bytes.
    QByteArray Apply(QByteArrayView data);

private:
    std::array<std::uint8_t, 256> state_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

// One-shot form: a fresh cipher under the key applied to the data.
QByteArray Rc4Crypt(QByteArrayView key, QByteArrayView data);

} // namespace skin
