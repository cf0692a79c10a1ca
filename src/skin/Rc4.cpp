/*
 * Turns a key into a keystream and XORs data with it. The constructor shuffles the state, and each
 * Next call changes it further, so successive Apply calls continue the stream; deciphering needs a
 * fresh object with the same key.
 */
#include "skin/Rc4.h"

#include <numeric>
#include <utility>

namespace skin {

Rc4::Rc4(QByteArrayView key)
{
    std::iota(state_.begin(), state_.end(), std::uint8_t{0});
    if (key.isEmpty()) {
        return;
    }
    std::uint8_t j = 0;
    // A short key is reused in a cycle: with 5 bytes, step 7 takes byte 2.
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + state_[i] +
                                      static_cast<std::uint8_t>(key[i % key.size()]));
        std::swap(state_[i], state_[j]);
    }
}

std::uint8_t Rc4::Next()
{
    // The casts wrap the indices at 256, keeping them inside the state.
    i_ = static_cast<std::uint8_t>(i_ + 1);
    j_ = static_cast<std::uint8_t>(j_ + state_[i_]);
    std::swap(state_[i_], state_[j_]);
    return state_[static_cast<std::uint8_t>(state_[i_] + state_[j_])];
}

QByteArray Rc4::Apply(QByteArrayView data)
{
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype k = 0; k < data.size(); ++k) {
        out[k] = static_cast<char>(static_cast<std::uint8_t>(data[k]) ^ Next());
    }
    return out;
}

QByteArray Rc4Crypt(QByteArrayView key, QByteArrayView data)
{
    Rc4 cipher(key);
    return cipher.Apply(data);
}

} // namespace skin
