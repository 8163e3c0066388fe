#pragma once

#include <algorithm>

// The largest gold and prop counts the game keeps. They are far beyond what play can reach and still fit
// the counters on screen (eight digits of gold, four of a prop); a stored value outside 0 to these is
// damage, never a real count.
inline constexpr int kMaxGoldNum = 99'999'999;
inline constexpr int kMaxPropNum = 9'999;
// The largest score (nine digits on the score label) and the largest count of pieces cleared since a drop
// the board keeps. Both saturate there instead of overflowing, so nothing above them is ever saved.
inline constexpr int kMaxScore = 999'999'999;
inline constexpr int kMaxElimitCount = 999'999'999;

// `value` + `add`, kept within 0 to `max` (computed wide, so no overflow on the way).
inline int addWithinLimit(int value, int add, int max) {
    const long long sum = static_cast<long long>(value) + add;
    return static_cast<int>(std::clamp<long long>(sum, 0, max));
}
