/*
 * Tests, sets and clears single bits in 32-bit and 64-bit masks. Bit numbers are first reduced
 * modulo 256, so 257 acts on bit 1, while -1 becomes 255. A number beyond the mask's width tests
 * as false and changes nothing.
 */
#include "netlib/PUB_Bits.h"

namespace DBT_CLIENT_LIB {
namespace {

// The bit number modulo 256, as an unsigned value.
unsigned bitNumber(int bit) {
    return static_cast<unsigned>(bit) & 0xFFu;
}

} // namespace

bool PUB_HasBit32(unsigned long value, int bit) {
    const unsigned b = bitNumber(bit);
    // The width test must come first, since shifting by the full width or more is undefined.
    return b < 32 && ((value >> b) & 1ul) != 0;
}

void PUB_SetBit32(unsigned long* value, int bit) {
    const unsigned b = bitNumber(bit);
    if (b < 32) {
        *value |= 1ul << b;
    }
}

void PUB_ClearBit32(unsigned long* value, int bit) {
    const unsigned b = bitNumber(bit);
    if (b < 32) {
        *value &= ~(1ul << b);
    }
}

bool PUB_HasBit64(std::uint64_t value, int bit) {
    const unsigned b = bitNumber(bit);
    return b < 64 && ((value >> b) & 1u) != 0;
}

void PUB_SetBit64(std::uint64_t* value, int bit) {
    const unsigned b = bitNumber(bit);
    // The 64-bit one below is needed because unsigned long may have only 32 bits.
    if (b < 64) {
        *value |= std::uint64_t{1} << b;
    }
}

void PUB_ClearBit64(std::uint64_t* value, int bit) {
    const unsigned b = bitNumber(bit);
    if (b < 64) {
        *value &= ~(std::uint64_t{1} << b);
    }
}

bool PUB_IsEmptyBit64(std::uint64_t value) {
    return value == 0;
}

} // namespace DBT_CLIENT_LIB
