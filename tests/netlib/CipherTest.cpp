/*
 * Encrypts short buffers with two ciphers, checks the resulting bytes against hand-made values and
 * decodes them again. SPEncrypt2_0 takes the key from the caller and keeps the length.
 * SPEncrypt1_0 draws a key itself and stores it as the last word, so its output is longer but can
 * be decoded without any other input. Both decoders work in place.
 */
#include "netlib/SPEncrypt1_0.h"
#include "netlib/SPEncrypt2_0.h"
#include "netlib/WireBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::uint32_t kKey = 0x6B3C29D1u;

// Seven bytes are one whole word and a tail of three. The first byte goes 0x00, 0xD1, 0x2E; in the
// tail 0x44 simply becomes 0xBB.
TEST(SPEncrypt2_0, SevenBytesXorTheFirstWordOnlyAndInvertAll) {
    std::vector<unsigned char> data = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const std::vector<unsigned char> original = data;
    SPEncrypt2_0_Encrypt(data.data(), 7, kKey);
    // Key bytes in little-endian order: D1 29 3C 6B.
    const std::vector<unsigned char> expected = {
        static_cast<unsigned char>(~(0x00 ^ 0xD1)), static_cast<unsigned char>(~(0x11 ^ 0x29)),
        static_cast<unsigned char>(~(0x22 ^ 0x3C)), static_cast<unsigned char>(~(0x33 ^ 0x6B)),
        static_cast<unsigned char>(~0x44),          static_cast<unsigned char>(~0x55),
        static_cast<unsigned char>(~0x66)};
    EXPECT_EQ(data, expected);
    SPEncrypt2_0_Decode(data.data(), 7, kKey);
    EXPECT_EQ(data, original);
}

TEST(SPEncrypt2_0, DecodeExactlyInvertsEncryptForEveryLength) {
    // A fixed seed gives the same bytes on each run, so a failing length can be repeated.
    srand48(7);
    for (int length = 0; length <= 33; ++length) {
        std::vector<unsigned char> data(static_cast<std::size_t>(length));
        for (unsigned char& byte : data) {
            byte = static_cast<unsigned char>(lrand48());
        }
        const std::vector<unsigned char> original = data;
        SPEncrypt2_0_Encrypt(data.data(), length, kKey);
        // An empty buffer has nothing that could change.
        if (length > 0) {
            EXPECT_NE(data, original) << length;
        }
        SPEncrypt2_0_Decode(data.data(), length, kKey);
        EXPECT_EQ(data, original) << length;
    }
    EXPECT_EQ(SPEncrypt2_0_Encrypt(nullptr, 0, kKey), 0);
}

TEST(SPEncrypt2_0, TheKeyIsASetting) {
    unsigned char a[4] = {1, 2, 3, 4};
    unsigned char b[4] = {1, 2, 3, 4};
    SPEncrypt2_0_Encrypt(a, 4, kKey);
    SPEncrypt2_0_Encrypt(b, 4, 0x01020304u);
    EXPECT_NE(netlib::getU32(a), netlib::getU32(b));
    // Read as little-endian, the bytes 1 2 3 4 are 0x04030201; XOR with the key gives 0x05010105,
    // inverted 0xFAFEFEFA.
    EXPECT_EQ(netlib::getU32(b), ~(0x04030201u ^ 0x01020304u));
}

TEST(SPEncrypt1_0, FiveBytesGiveTwelveAndDecodeToEightWithZeroPadding) {
    const char input[5] = {'a', 'b', 'c', 'd', 'e'};
    char* out = nullptr;
    int outLength = 0;
    ASSERT_EQ(SPEncrypt1_0_Encrypt1(input, 5, &out, &outLength), 0);
    // Five bytes are padded to 8, and the key word adds 4.
    ASSERT_EQ(outLength, 12);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
    const std::uint32_t key = netlib::getU32(bytes + 8);
    EXPECT_LT(key, 0x80000000u); // a non-negative 31-bit draw
    EXPECT_EQ(netlib::getU32(bytes) ^ key, netlib::getU32(reinterpret_cast<const std::uint8_t*>("abcd")));
    EXPECT_EQ(netlib::getU32(bytes + 4) ^ key, static_cast<std::uint32_t>('e'));
    int decoded = 0;
    ASSERT_EQ(SPEncrypt1_0_Decode(out, 12, &decoded), 0);
    // The padding counts as data after decoding, so a caller who needs the 5 has to carry it
    // separately.
    EXPECT_EQ(decoded, 8);
    EXPECT_EQ(std::vector<char>(out, out + 8), (std::vector<char>{'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
    // Decoding also clears the word that held the key.
    EXPECT_EQ(netlib::getU32(reinterpret_cast<const std::uint8_t*>(out) + 8), 0u);
    // Encrypt1 provided this buffer through out, and it goes back through the matching release
    // function.
    SPEncrypt1_0_Release(out);
}

TEST(SPEncrypt1_0, WholeWordsGainOnlyTheKeyWord) {
    // Encrypt3 works in place, so the array needs four spare bytes behind the 8 of text. With a
    // capacity of 11 it refuses, and the text is still intact for the second call.
    char data[12] = {'w', 'x', 'y', 'z', '1', '2', '3', '4'};
    int outLength = 0;
    EXPECT_EQ(SPEncrypt1_0_Encrypt3(data, 8, 11, &outLength), -1);
    ASSERT_EQ(SPEncrypt1_0_Encrypt3(data, 8, 12, &outLength), 0);
    EXPECT_EQ(outLength, 12);
    int decoded = 0;
    ASSERT_EQ(SPEncrypt1_0_Decode(data, 12, &decoded), 0);
    EXPECT_EQ(decoded, 8);
    EXPECT_EQ(std::string(data, 8), "wxyz1234");
}

TEST(SPEncrypt1_0, Encrypt2RefusesASmallBufferAndWritesNothing) {
    const char input[6] = {1, 2, 3, 4, 5, 6};
    char dst[12] = {};
    // Capacity goes in and the written length comes out. Six bytes need 8 + 4 = 12, so 11 is one
    // too few.
    int capacity = 11;
    EXPECT_EQ(SPEncrypt1_0_Encrypt2(input, 6, dst, &capacity), -1);
    EXPECT_EQ(capacity, 11);
    EXPECT_EQ(std::vector<char>(dst, dst + 12), std::vector<char>(12, 0));
    capacity = 12;
    ASSERT_EQ(SPEncrypt1_0_Encrypt2(input, 6, dst, &capacity), 0);
    EXPECT_EQ(capacity, 12);
    int decoded = 0;
    ASSERT_EQ(SPEncrypt1_0_Decode(dst, 12, &decoded), 0);
    EXPECT_EQ(std::vector<char>(dst, dst + 8), (std::vector<char>{1, 2, 3, 4, 5, 6, 0, 0}));
}

TEST(SPEncrypt1_0, DecodeRefusesRaggedOrKeylessInputAndChangesNothing) {
    // Length 0 has no key word, and the others are not whole words of four bytes.
    for (int length : {0, 1, 3, 5, 7}) {
        char data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        int outLength = -5;
        EXPECT_EQ(SPEncrypt1_0_Decode(data, length, &outLength), -1) << length;
        EXPECT_EQ(outLength, -5);
        EXPECT_EQ(std::vector<char>(data, data + 8), std::vector<char>(8, 9));
    }
}

} // namespace
