#pragma once

// What a player may call themselves on the rankings: 1 to 31 bytes of valid UTF-8 that other players
// can read for what it is. Refused: control characters; a name of nothing but spaces and characters
// that draw nothing (zero-width, fillers, variation selectors, tags), which would show as an empty
// row; and any bidirectional embedding, override or isolate (U+202A to U+202E, U+2066 to U+2069),
// which would make the rest of a row read in another order than it is stored.

#include <string_view>

namespace rankd {

inline constexpr int kMaxNameBytes = 31;

bool validPlayerName(std::string_view name);

} // namespace rankd
