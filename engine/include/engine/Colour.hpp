/*
 * Colour values with one byte per channel, usable in constant expressions; an opaque colour gains
 * an alpha through the four-channel type and comes back through `rgb()`.
 */
#pragma once

#include <cstdint>

namespace engine {

/// An opaque colour, one byte per channel.
struct Colour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Colour() = default;
    constexpr Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Colour&) const = default;

    // Only declared here, as the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Colour WHITE;
    static const Colour BLACK;
};

inline constexpr Colour Colour::WHITE{255, 255, 255};
inline constexpr Colour Colour::BLACK{0, 0, 0};

/// A colour with alpha (opacity), one byte per channel.
struct Colour4 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Colour4() = default;
    constexpr Colour4(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Colour4(const Colour& c, std::uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    // Drops alpha without scaling the channels by it: {200, 100, 50, 0} gives {200, 100, 50}.
    constexpr Colour rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Colour4&) const = default;
};

} // namespace engine
