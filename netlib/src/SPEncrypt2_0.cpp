#include "netlib/SPEncrypt2_0.h"

namespace {

// XORing a byte with a key byte and inverting it is the same as XORing it with the inverted key byte,
// in either order; so enciphering and deciphering are one pass of the same transform: the whole words
// XORed with the inverted key (byte i with byte i mod 4, little-endian, the same on every host), the tail
// of length mod 4 bytes only inverted.
void transform(unsigned char* data, int length, std::uint32_t key) {
    const unsigned char mask[4] = {static_cast<unsigned char>(~key), static_cast<unsigned char>(~(key >> 8)),
                                   static_cast<unsigned char>(~(key >> 16)),
                                   static_cast<unsigned char>(~(key >> 24))};
    const int wordBytes = length / 4 * 4;
    for (int i = 0; i < wordBytes; i += 4) {
        data[i] ^= mask[0];
        data[i + 1] ^= mask[1];
        data[i + 2] ^= mask[2];
        data[i + 3] ^= mask[3];
    }
    for (int i = wordBytes; i < length; ++i) {
        data[i] = static_cast<unsigned char>(~data[i]);
    }
}

} // namespace

int SPEncrypt2_0_Encrypt(unsigned char* data, int length, std::uint32_t key) {
    if (data != nullptr && length > 0) {
        transform(data, length, key);
    }
    return 0;
}

int SPEncrypt2_0_Decode(unsigned char* data, int length, std::uint32_t key) {
    if (data != nullptr && length > 0) {
        transform(data, length, key);
    }
    return 0;
}
