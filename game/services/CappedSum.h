#pragma once
// Sums of saved counts (coins, lamps, treasures) that stop at the largest 32-bit value instead
// of wrapping round to a negative count.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// a + b, kept within 0 .. INT32_MAX.
inline int32_t cappedSum(int64_t a, int64_t b) {
    return int32_t(std::clamp<int64_t>(a + b, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace game
