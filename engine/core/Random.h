#pragma once
// The engine's one seedable random source.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed) { gen_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    double rangeReal(double minInclusive, double maxInclusive);
    // Uniform in [0, 1).
    double value();

    // Makes the next calls of range() return these values, in order, without touching the
    // seeded sequence: tests force each branch of a draw with it. A forced value outside the
    // range asked for is a programming error.
    void forceNext(std::initializer_list<int> values);
    // Forced values not drawn yet, and dropping them.
    size_t forcedLeft() const { return forced_.size(); }
    void clearForced() { forced_.clear(); }

private:
    std::mt19937_64 gen_;
    std::deque<int> forced_;
};

} // namespace engine
