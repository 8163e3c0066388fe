// Little-endian integers in byte buffers, the same on every host.
#pragma once

#include <cstdint>
#include <cstring>

namespace netlib {

inline void putU16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting by 8 * i puts the lowest byte first and the cast drops the higher bits: 1000000
// (0x000F4240) is stored as 40 42 0F 00.
inline void putU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The unsigned conversion keeps the two's-complement bits, so -1 travels as four FF bytes and
// getI32 restores it.
inline void putI32(std::uint8_t* out, std::int32_t value) {
    putU32(out, static_cast<std::uint32_t>(value));
}

inline std::uint16_t getU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t getU32(const std::uint8_t* in) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more moved 24 places
    // would not fit a signed int.
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

inline std::int32_t getI32(const std::uint8_t* in) {
    return static_cast<std::int32_t>(getU32(in));
}

} // namespace netlib
