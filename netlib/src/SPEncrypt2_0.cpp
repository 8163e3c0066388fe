#include "netlib/SPEncrypt2_0.h"

namespace {

// XORs the whole words with the key, byte by byte in little-endian order so that the result is the same
// on every host; the tail of length mod 4 bytes stays as it is.
void xorWholeWords(unsigned char* data, int length, std::uint32_t key) {
    const int wordBytes = length / 4 * 4;
    for (int i = 0; i < wordBytes; ++i) {
        data[i] ^= static_cast<unsigned char>(key >> (8 * (i % 4)));
    }
}

void invertAll(unsigned char* data, int length) {
    for (int i = 0; i < length; ++i) {
        data[i] = static_cast<unsigned char>(~data[i]);
    }
}

} // namespace

int SPEncrypt2_0_Encrypt(unsigned char* data, int length, std::uint32_t key) {
    if (data == nullptr || length <= 0) {
        return 0;
    }
    xorWholeWords(data, length, key);
    invertAll(data, length);
    return 0;
}

int SPEncrypt2_0_Decode(unsigned char* data, int length, std::uint32_t key) {
    if (data == nullptr || length <= 0) {
        return 0;
    }
    invertAll(data, length);
    xorWholeWords(data, length, key);
    return 0;
}
