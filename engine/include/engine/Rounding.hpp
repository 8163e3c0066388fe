#pragma once

namespace engine {

/// `std::lround(value)`: the nearest integer, halves away from zero, for any float a long holds. Inline,
/// where the library's costs a call in every frame of a fade. Adding the half in a double is exact for
/// every float, so the truncation that follows rounds as the library does.
inline long roundHalfAway(float value) {
    const double wide = value;
    return static_cast<long>(wide < 0.0 ? wide - 0.5 : wide + 0.5);
}

} // namespace engine
