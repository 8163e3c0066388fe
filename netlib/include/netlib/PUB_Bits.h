// Bit helpers of the network library. A bit number is taken modulo 256; numbers from 32 (64 for the
// 64-bit helpers) upwards address no bit: testing gives false, setting and clearing change nothing.
#pragma once

#include <cstdint>

namespace DBT_CLIENT_LIB {

bool PUB_HasBit32(unsigned long value, int bit);
void PUB_SetBit32(unsigned long* value, int bit);
void PUB_ClearBit32(unsigned long* value, int bit);

// Bits 0-31 are those of the low word, bits 32-63 those of the high word.
bool PUB_HasBit64(std::uint64_t value, int bit);
void PUB_SetBit64(std::uint64_t* value, int bit);
void PUB_ClearBit64(std::uint64_t* value, int bit);
bool PUB_IsEmptyBit64(std::uint64_t value);

} // namespace DBT_CLIENT_LIB
