/*
 * Enciphers a buffer by combining each 4-byte word with one random key word by XOR, and appends
 * that key as the last word so that decoding needs nothing else. The three encrypt functions share
 * one routine and differ in where the result goes: a new buffer, the caller's buffer or the input
 * itself. Each returns 0, or -1 for arguments it refuses.
 */
#include "netlib/SPEncrypt1_0.h"

#include "netlib/WireBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Writes the enciphered form of src into dst (which may be src itself: every word is read before the
// same or an earlier position is written). dst holds SPEncrypt1_0_OutputLength(length) bytes.
void encipherInto(const char* src, int length, char* dst) {
    const auto key = static_cast<std::uint32_t>(lrand48());
    const int words = length / 4;
    const int tail = length % 4;
    auto* out = reinterpret_cast<std::uint8_t*>(dst);
    const auto* in = reinterpret_cast<const std::uint8_t*>(src);
    std::size_t end = 0;
    for (int w = 0; w < words; ++w, end += 4) {
        netlib::putU32(out + end, netlib::getU32(in + end) ^ key);
    }
    if (tail > 0) {
        // The last one to three bytes are filled up with zeros to a whole word. The copy is made
        // before anything is written at this position, which in-place use depends on.
        std::uint8_t padded[4] = {};
        std::memcpy(padded, in + end, static_cast<std::size_t>(tail));
        netlib::putU32(out + end, netlib::getU32(padded) ^ key);
        end += 4;
    }
    netlib::putU32(out + end, key);
}

} // namespace

// Rounds up to whole words and adds one for the key: 8 bytes become 12, and 5 become 4 + 8 = 12 as
// well.
int SPEncrypt1_0_OutputLength(int length) {
    return length % 4 == 0 ? length + 4 : length / 4 * 4 + 8;
}

// Allocates the result with new[]; the caller owns it and returns it through SPEncrypt1_0_Release,
// which uses the matching delete[].
int SPEncrypt1_0_Encrypt1(const char* src, int length, char** out, int* outLength) {
    if (length < 0 || (src == nullptr && length > 0) || out == nullptr || outLength == nullptr) {
        return -1;
    }
    const int size = SPEncrypt1_0_OutputLength(length);
    *out = new char[static_cast<std::size_t>(size)];
    encipherInto(src, length, *out);
    *outLength = size;
    return 0;
}

int SPEncrypt1_0_Release(char* buffer) {
    delete[] buffer;
    return 0;
}

int SPEncrypt1_0_Encrypt2(const char* src, int length, char* dst, int* inOutLength) {
    if (length < 0 || (src == nullptr && length > 0) || dst == nullptr || inOutLength == nullptr) {
        return -1;
    }
    const int size = SPEncrypt1_0_OutputLength(length);
    // On entry *inOutLength is the room in dst, on success the bytes written; when the room is too
    // small it keeps its value.
    if (*inOutLength < size) {
        return -1;
    }
    encipherInto(src, length, dst);
    *inOutLength = size;
    return 0;
}

// Enciphers in place, so `capacity` must cover the padding and key beyond the `length` bytes of
// text.
int SPEncrypt1_0_Encrypt3(char* data, int length, int capacity, int* outLength) {
    if (length < 0 || data == nullptr || outLength == nullptr) {
        return -1;
    }
    const int size = SPEncrypt1_0_OutputLength(length);
    if (capacity < size) {
        return -1;
    }
    encipherInto(data, length, data);
    *outLength = size;
    return 0;
}

// Deciphers in place by applying the same XOR again. The padding is not removed: 5 bytes
// enciphered to 12 come back as 8, the last three of them zero. A message of only the key word
// gives length 0.
int SPEncrypt1_0_Decode(char* data, int length, int* outLength) {
    // The key word must be there to be read; a shorter or ragged message is not one of ours.
    if (data == nullptr || outLength == nullptr || length < 4 || length % 4 != 0) {
        return -1;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(data);
    const int keyAt = length - 4;
    const std::uint32_t key = netlib::getU32(bytes + keyAt);
    for (int at = 0; at < keyAt; at += 4) {
        netlib::putU32(bytes + at, netlib::getU32(bytes + at) ^ key);
    }
    // Clears the key, which leaves four zero bytes right after the decoded data.
    netlib::putU32(bytes + keyAt, 0);
    *outLength = keyAt;
    return 0;
}
