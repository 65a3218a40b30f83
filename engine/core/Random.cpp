/*
 * Draws integers and reals from one 64-bit Mersenne Twister. range() serves queued forced values
 * before it touches the generator; value() and rangeReal() ignore that queue.
 */
#include "engine/core/Random.h"

#include "engine/core/Log.h"

#include <string>

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range uses up neither a forced value nor a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    if (!forced_.empty()) {
        const int v = forced_.front();
        forced_.pop_front();
        if (v < minInclusive || v >= maxExclusive)
            fatalError("Random: forced value " + std::to_string(v) + " lies outside [" + std::to_string(minInclusive) +
                       ", " + std::to_string(maxExclusive) + ")");
        return v;
    }
    // Widened before subtracting, since INT_MIN to INT_MAX would overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely and the sequence portable.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // For span 10 the limit ends in ...610, so the six highest draws are repeated.
    uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

void Random::forceNext(std::initializer_list<int> values) { forced_.insert(forced_.end(), values.begin(), values.end()); }

// The top 53 bits divided by 2^53, so 1.0 is not reached.
double Random::value() { return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); }

double Random::rangeReal(double a, double b) { return a + (b - a) * value(); }

} // namespace engine
