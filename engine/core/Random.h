#pragma once
// The engine's one seedable random source.
#include <cstdint>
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

private:
    std::mt19937_64 gen_;
};

} // namespace engine
